// The store's file on disk, before and beside SQLite: whether it can be a
// SQLite database at all, whether this user may write it, making it private
// to its owner, and moving a damaged one aside so that a new one can start.
#pragma once

#include <QString>

namespace strandix::store {

// Why the file cannot be a readable SQLite database, judged from its size and
// header ("it is not a SQLite database", "it was cut short"); empty when it
// may be one, and for a missing or empty file.
QString UnreadableReason(const QString& path);

// Why this user cannot write the store, said plainly ("the file is
// read-only", "its folder '...' cannot be written"); empty when it can.
QString WhyNotWritable(const QString& path);

// Creates the file empty, readable and writable by its owner only; a file
// that appeared meanwhile is left as it is. Raises ERegistryException.
void CreatePrivateFile(const QString& path);

// Renames the file, with its "-wal" and "-shm" companions, to
// path + ".unreadable-<date>-<time>" and returns the new name. Raises
// ERegistryException when it cannot.
QString MoveAside(const QString& path);

}  // namespace strandix::store
