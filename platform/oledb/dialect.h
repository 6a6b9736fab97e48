// Translation of the statement dialect that the library speaks into texts that
// SQLite prepares as they stand.
//
// The library's statements were written for a desktop database engine whose
// text keys ignore letter case, whose binary columns are typed "image" or
// "long raw", which adds keys and relations with ALTER TABLE ... ADD
// CONSTRAINT, and which runs joins written as nests of RIGHT JOINs well.
// SQLite differs on each point; the provider passes every text through here
// before it prepares it:
//
//  * CREATE TABLE and ALTER TABLE ... ADD [COLUMN]: a column whose declared
//    type has text affinity (varchar, char, text, ...) and no COLLATE clause
//    gets COLLATE NOCASE, so comparisons, indexes and key uniqueness on it
//    ignore the case of the letters A-Z. An "image" or "long raw" column is
//    declared BLOB: under its own type name it would have NUMERIC affinity,
//    which turns a text that looks like a number into a number. Column names,
//    their order and everything else of the text stay as written.
//
//  * SELECT whose FROM clause nests RIGHT JOINs in parentheses: rewritten into
//    the equivalent left-deep chain of LEFT JOINs, which SQLite runs without
//    materialising each level. Where the WHERE clause (or the ON clause of a
//    table that every row must hold) makes a table's null-extended rows drop
//    out anyway, its LEFT JOIN becomes an INNER JOIN, so that the planner may
//    start from the filtered table and reach the rest through indexes. Only
//    shapes whose equivalence is certain are rewritten: the select list must
//    name its tables ("T.*", "T.col"), never a bare "*", because the chain
//    lists the tables in another order; anything else is left unchanged.
//
//  * ALTER TABLE <t> ADD CONSTRAINT ...: carried out by ApplyAddConstraint.
//    A PRIMARY KEY (or UNIQUE) becomes a unique index named after the
//    constraint (the key's columns are also made NOT NULL); a FOREIGN KEY is
//    added to the table's definition in place, without copying or moving a
//    row, and then checked against the rows already stored.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace Oledb::Dialect {

// Rewrites of one statement that SQLite then prepares as it is. Returns the
// text unchanged when nothing applies. UTF-8 in, UTF-8 out. Like SQLite, all
// three functions read a text only up to its first NUL character: what
// follows is not returned and not acted on.
std::string Rewrite(std::string_view sql);

// True for ALTER TABLE <t> ADD CONSTRAINT ... (one or several constraints).
bool IsAddConstraint(std::string_view sql);

// Carries out such a statement on db, atomically: inside the caller's
// transaction under a savepoint, or, in autocommit mode, in a transaction of
// its own (BEGIN IMMEDIATE). Returns an SQLite result code:
//   SQLITE_OK          every constraint of the statement is in force;
//   SQLITE_CONSTRAINT  rows already stored break a new constraint;
//   SQLITE_ERROR       unknown table or column, a relation whose parent has no
//                      unique key on the referenced columns, a constraint name
//                      in use, or a text that is not understood;
//   another code       the engine failed (busy, read-only file, ...).
// On any failure nothing of the statement is left. *error (may be null)
// receives the reason, in the engine's own wording where there is one
// ("no such table: X", "UNIQUE constraint failed: ...").
int ApplyAddConstraint(sqlite3* db, std::string_view sql, std::string* error);

}  // namespace Oledb::Dialect
