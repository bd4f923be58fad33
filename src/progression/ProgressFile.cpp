#include "progression/ProgressFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/Log.h"
#include "progression/ProgressSerializer.h"

namespace Brindlex::System::Progression {

namespace fs = std::filesystem;

ProgressFile::ProgressFile(fs::path file) : file_(std::move(file)) {}

fs::path ProgressFile::backupFile() const {
    fs::path b = file_;
    b += ".bak";
    return b;
}

bool ProgressFile::Exists() const {
    std::error_code ec;
    return fs::exists(file_, ec);
}

ProgressFile::ReadResult ProgressFile::readFrom(const fs::path& path) {
    ReadResult r;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        r.missing = true;
        r.error = "no file";
        return r;
    }
    auto text = Engine::AtomicFile::Read(path, &r.error);
    if (!text) return r;
    try {
        r.progress = ProgressSerializer::Parse(*text);
    } catch (const ProgressFormatError& e) {
        r.error = e.what();
        return r;
    }
    // The map came with the overworld members; a file without them was written
    // by a build from before the map. (Parse already accepted this text, so the
    // second look cannot fail.)
    if (auto tree = Engine::BoundedJson::Parse(*text, path.string()); tree && tree.doc->is_object())
        r.fromBeforeMap = !tree.doc->contains("UnlockedShops");
    return r;
}

ProgressFile::ReadResult ProgressFile::Read() {
    ReadResult r = readFrom(file_);
    fileKnownGood_ = r.progress.has_value();
    return r;
}

ProgressFile::ReadResult ProgressFile::ReadBackup() const { return readFrom(backupFile()); }

void ProgressFile::keepBackup() {
    if (!fileKnownGood_) return;
    std::error_code ec;
    const fs::path bak = backupFile();
    fs::path staged = bak;
    staged += ".tmp";
    // A second name for the current file costs nothing; the atomic write then
    // puts the new file under the main name and the backup keeps the old one.
    // The name is made aside and renamed over the backup, so a kill at any
    // moment leaves either the old backup or the new one, never none.
    fs::remove(staged, ec);
    ec.clear();
    fs::create_hard_link(file_, staged, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(file_, staged, fs::copy_options::overwrite_existing, ec);
    }
    if (!ec) fs::rename(staged, bak, ec);
    if (ec) {
        Engine::Log::warn("Cannot keep a backup of {}: {}", file_.string(), ec.message());
        fs::remove(staged, ec);
    }
}

bool ProgressFile::Write(const PlayerProgress& progress) { return WriteText(ProgressSerializer::ToText(progress)); }

bool ProgressFile::WriteText(const std::string& text) {
    keepBackup();
    ++writeCount_;
    if (!Engine::AtomicFile::Write(file_, text)) {
        Engine::Log::error("Progress not saved to {}; the previous save is kept", file_.string());
        return false;
    }
    fileKnownGood_ = true;
    return true;
}

std::optional<fs::path> ProgressFile::MoveAside(const std::string& tag) {
    fileKnownGood_ = false;
    if (!Exists()) return std::nullopt;
    return Engine::AtomicFile::MoveAside(file_, tag);
}

void ProgressFile::DiscardBackup() {
    std::error_code ec;
    fs::remove(backupFile(), ec);
}

} // namespace Brindlex::System::Progression
