#pragma once
// How one run of a purchase ended.
namespace Brindlex::System::Progression {

enum class PurchaseOutcome {
    Done,             // paid, applied, saved, reported
    Maxed,            // nothing left to buy; nothing changed
    Unaffordable,     // the wallet (or the video) was not there; nothing changed
    WaitingForVideo,  // a rewarded video is on screen; the result follows through the callback
    VideoNotWatched,  // the video was closed early or could not show; nothing changed
};

const char* PurchaseOutcomeName(PurchaseOutcome outcome);

} // namespace Brindlex::System::Progression
