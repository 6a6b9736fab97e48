#include "platform/oledb/blob_stream.h"

#include <gtest/gtest.h>

#include "platform/win/error_info.h"

#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// `size` bytes that tell streams apart: every byte depends on `seed`.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + seed * 7919 + (i >> 8)) & 0xFF);
  return bytes;
}

Oledb::BlobStream* NewStream(const std::string& bytes) { return new Oledb::BlobStream(bytes.data(), bytes.size()); }

// Everything the stream delivers, read `chunk` bytes at a time until a
// short read; each read but the last is S_OK, the last S_FALSE.
std::string ReadAll(ISequentialStream* stream, ULONG chunk = 1024) {
  std::string out;
  std::vector<char> buffer(chunk);
  for (;;) {
    ULONG got = 12345;
    const HRESULT hr = stream->Read(buffer.data(), chunk, &got);
    out.append(buffer.data(), got);
    if (got != chunk) {
      EXPECT_EQ(hr, S_FALSE);
      return out;
    }
    EXPECT_EQ(hr, S_OK);
  }
}

TEST(BlobStream, DeliversACopyOfTheBytesToTheEnd) {
  for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 4095u, 4096u, 80000u}) {
    SCOPED_TRACE(size);
    std::string source = Pattern(size, 1);
    const std::string expected = source;
    Oledb::BlobStream* stream = NewStream(source);
    source.assign(size, 'x');  // the stream holds its own copy
    EXPECT_EQ(stream->Size(), size);
    EXPECT_EQ(ReadAll(stream, 1000), expected);
    char byte = 0;
    ULONG got = 7;
    EXPECT_EQ(stream->Read(&byte, 1, &got), S_FALSE) << "at the end";
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(stream->Release(), 0u);
  }
}

TEST(BlobStream, InterfaceAndRefusals) {
  const std::string bytes = Pattern(10, 2);
  Oledb::BlobStream* stream = NewStream(bytes);
  void* p = nullptr;
  EXPECT_EQ(stream->QueryInterface(IID_ISequentialStream, &p), S_OK);
  EXPECT_EQ(p, static_cast<ISequentialStream*>(stream));
  EXPECT_EQ(stream->QueryInterface(IID_IUnknown, &p), S_OK);
  EXPECT_EQ(stream->QueryInterface(IID_IErrorInfo, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(stream->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  ULONG n = 9;
  EXPECT_EQ(stream->Read(nullptr, 4, &n), STG_E_INVALIDPOINTER);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(stream->Write(bytes.data(), 4, &n), STG_E_ACCESSDENIED);
  EXPECT_EQ(n, 0u);
  char four[4];
  EXPECT_EQ(stream->Read(four, 4, nullptr), S_OK);  // no count asked for
  EXPECT_EQ(std::string(four, 4), bytes.substr(0, 4));
  EXPECT_EQ(stream->Release(), 2u);
  EXPECT_EQ(stream->Release(), 1u);
  EXPECT_EQ(stream->Release(), 0u);
}

// Streams made one after the other may use the memory of streams released
// before them; none ever sees another's bytes, whatever the sizes and the
// order of releases.
TEST(BlobStream, StreamsNeverShareTheirBytes) {
  struct Step {
    std::size_t size;
    int release;  // index of an earlier stream released before this one is made, -1: none
  };
  const Step steps[] = {
      {80000, -1}, {16000, 0},  // a smaller stream in the larger one's memory
      {5000, -1},               // made while the one before still lives
      {90000, 1},  {16000, 2},  // larger than what was released; then smaller again
      {100, 3},    {70000, -1}, {70000, 4}, {4096, 6}, {0, 5},
  };
  std::vector<Oledb::BlobStream*> streams;
  std::vector<std::string> bytes, got;
  std::vector<bool> alive;
  char chunk[1000];
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].release >= 0) {
      const int r = steps[i].release;
      ASSERT_TRUE(alive[r]);
      streams[r]->Release();
      alive[r] = false;
    }
    bytes.push_back(Pattern(steps[i].size, unsigned(i + 10)));
    streams.push_back(NewStream(bytes.back()));
    got.emplace_back();
    alive.push_back(true);
    // Every living stream goes on from where it was.
    for (std::size_t j = 0; j < streams.size(); ++j) {
      ULONG n = 0;
      if (alive[j]) streams[j]->Read(chunk, sizeof chunk, &n);
      got[j].append(chunk, n);
    }
  }
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (!alive[i]) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i] + ReadAll(streams[i]), bytes[i]);
    streams[i]->Release();
  }
}

TEST(BlobStream, StreamsOnManyThreadsKeepTheirBytes) {
  constexpr int kThreads = 4, kRounds = 150;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      std::vector<std::pair<Oledb::BlobStream*, std::string>> held;
      for (int round = 0; round < kRounds; ++round) {
        const std::size_t size = 4096 + std::size_t((round * 7919 + t * 104729) % 60000);
        std::string bytes = Pattern(size, unsigned(t * 1000 + round));
        held.emplace_back(NewStream(bytes), std::move(bytes));
        if (held.size() == 3 || round == kRounds - 1) {
          for (auto& [stream, expected] : held) {
            if (ReadAll(stream, 4096) != expected) ++failures[t];
            stream->Release();
          }
          held.clear();
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
