#pragma once
// The progress file's text: one pretty-printed JSON object, members in a fixed
// order, followed by a line break. Reading accepts every file the game has
// written, including those of builds that had fewer members or levels.
#include <string>
#include <string_view>

#include "platform/core/Json.h"
#include "progression/PlayerProgress.h"
#include "progression/ProgressFormatError.h"

namespace Brindlex::System::Progression {

class ProgressSerializer {
public:
    ProgressSerializer() = delete;

    static Engine::Json ToJson(const PlayerProgress& progress);
    // Pretty-printed with a trailing line break: what goes into the file.
    static std::string ToText(const PlayerProgress& progress);

    // Adds what older builds did not write (root members, level members, levels
    // up to 16). Throws ProgressFormatError when the tree is not a progress at all.
    static void UpgradeOlderFile(Engine::Json& root);
    // Maps an upgraded tree onto a progress. Missing members keep their defaults;
    // a member of the wrong kind throws ProgressFormatError. Negative balances read as 0.
    static PlayerProgress FromJson(const Engine::Json& root);
    // What a file showed of its age while it was read.
    struct ParseNotes {
        bool hadUnlockedShops = false;  // written by a build with the overworld map
    };
    // Text to progress in one pass, without a tree. Throws ProgressFormatError on any failure.
    static PlayerProgress Parse(std::string_view text, ParseNotes* notes = nullptr);
    // The same through the tree: parse, UpgradeOlderFile, FromJson. Slower; kept
    // as the reference the one-pass reader is held to.
    static PlayerProgress ParseTree(std::string_view text, ParseNotes* notes = nullptr);
};

} // namespace Brindlex::System::Progression
