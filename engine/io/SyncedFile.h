#pragma once
// Durable writes for the small files the engine keeps in the data folder.
#include <filesystem>
#include <string>

namespace engine {

/// Writes `text` to `path` and flushes it to the disk (fsync) before returning; on failure
/// `error` says why. Callers write a temporary file this way and then rename it over the real one.
bool WriteFileSynced(const std::filesystem::path& path, const std::string& text, std::string& error);
/// Makes the folder `dir` (and its parents) unless it exists; false with `error` naming the
/// folder and why, so a save into a folder that cannot exist says so rather than blaming a file.
bool MakeFolder(const std::filesystem::path& dir, std::string& error);
/// Replaces `path` by `text` in one step: makes the folder, writes and syncs "<path>.tmp", renames
/// it over the file and flushes the folder later. On failure the file is as it was, the temporary
/// is gone and `error` names what failed.
bool ReplaceFileSynced(const std::filesystem::path& path, const std::string& text, std::string& error);
/// Flushes a folder's entries, so that a rename inside it survives a crash.
void SyncDirectory(const std::filesystem::path& dir);
/// SyncDirectory on the worker service (Workers::Offload), so the caller does not wait for the
/// disk. Only the rename's survival of a power cut waits on it; the file itself is complete (synced
/// before the rename) whichever version a crash leaves. Pending flushes finish before the worker
/// service ends.
void SyncDirectoryLater(const std::filesystem::path& dir);

}  // namespace engine
