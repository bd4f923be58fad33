#pragma once
// The SDK's analytics storage: how many games have been started so far
// (each Pelmora::OnGameStarted counts one; the desktop keeps the count on disk).
namespace Engine {

class AnalyticsStorageHelper {
public:
    static int GetGameCount();
};

} // namespace Engine
