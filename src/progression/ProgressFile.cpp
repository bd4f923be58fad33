#include "progression/ProgressFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "progression/ProgressSerializer.h"

namespace Brindlex::System::Progression {

namespace fs = std::filesystem;

namespace {
bool& backgroundWrites() {
    static bool on = false;
    return on;
}
[[maybe_unused]] const bool kBackgroundReset = Engine::ProcessState::OnReset("progress writes in the background", [] { backgroundWrites() = false; });
} // namespace

void ProgressFile::WriteInBackground(bool on) { backgroundWrites() = on; }
bool ProgressFile::writesInBackground() { return backgroundWrites(); }

ProgressFile::ProgressFile(fs::path file) : file_(std::move(file)) {}

ProgressFile::~ProgressFile() { writer_.reset(); }  // the writer's destructor finishes its writes

ProgressFile::ProgressFile(ProgressFile&& other) noexcept { *this = std::move(other); }

ProgressFile& ProgressFile::operator=(ProgressFile&& other) noexcept {
    if (this == &other) return *this;
    writer_.reset();
    other.writer_.reset();
    file_ = std::move(other.file_);
    fileKnownGood_ = other.fileKnownGood_;
    writeCount_ = other.writeCount_;
    return *this;
}

bool ProgressFile::Flush() const { return writer_ ? writer_->Flush() : true; }

fs::path ProgressFile::backupFile() const {
    fs::path b = file_;
    b += ".bak";
    return b;
}

bool ProgressFile::Exists() const {
    Flush();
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
        // The map came with the overworld members; a file without them was
        // written by a build from before the map.
        ProgressSerializer::ParseNotes notes;
        r.progress = ProgressSerializer::Parse(*text, &notes);
        r.fromBeforeMap = !notes.hadUnlockedShops;
    } catch (const ProgressFormatError& e) {
        r.error = e.what();
        return r;
    }
    return r;
}

ProgressFile::ReadResult ProgressFile::Read() {
    Flush();
    ReadResult r = readFrom(file_);
    fileKnownGood_ = r.progress.has_value();
    return r;
}

ProgressFile::ReadResult ProgressFile::ReadBackup() const {
    Flush();
    return readFrom(backupFile());
}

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
    ++writeCount_;
    if (!backgroundWrites() && !writer_) return writeNow(text);
    if (!writer_) writer_ = std::make_unique<Engine::AtomicFileWriter>();
    const bool previousOk = !writer_->lastFailed();
    writer_->Submit([this, text] { return writeNow(text); });
    return previousOk;
}

bool ProgressFile::writeNow(const std::string& text) {
    keepBackup();
    if (!Engine::AtomicFile::Write(file_, text)) {
        Engine::Log::error("Progress not saved to {}; the previous save is kept", file_.string());
        return false;
    }
    fileKnownGood_ = true;
    return true;
}

std::optional<fs::path> ProgressFile::MoveAside(const std::string& tag) {
    Flush();
    fileKnownGood_ = false;
    if (!Exists()) return std::nullopt;
    return Engine::AtomicFile::MoveAside(file_, tag);
}

void ProgressFile::DiscardBackup() {
    Flush();
    std::error_code ec;
    fs::remove(backupFile(), ec);
}

} // namespace Brindlex::System::Progression
