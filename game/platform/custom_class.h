#pragma once
// The screens' one door to the host application's ads and device services.

class CustomClass {
  public:
    // Once at start-up: lets the host prepare its videos.
    static void init();
    // Starts a rewarded video when one is ready; otherwise does nothing.
    static void ShowAdmobRewarded();
    static bool ISVIDEOLOADED();
    // Opens the host's share sheet for the game (same as ShareApp()).
    static void ShareAppNow();
    // False also when the host cannot answer.
    static bool IsConnectedToInternet();
};
