#pragma once

#include "client/tfmain.h"
#include "client/windows/tfcomment.h"
#include "client/windows/tfsettings.h"
#include "client/windows/tfuser.h"

// The windows that start-up creates beside the main window, put where the main window's commands find them (and
// the main window where theirs find it) for as long as the object lives.
struct StartupWindows
{
    explicit StartupWindows(client::TfMain &main)
    {
        client::fMain = &main;
        client::windows::fSettings = &settings;
        client::windows::fComment = &comments;
        client::windows::fUser = &user;
    }
    ~StartupWindows()
    {
        client::windows::fUser = nullptr;
        client::windows::fComment = nullptr;
        client::windows::fSettings = nullptr;
        client::fMain = nullptr;
    }
    StartupWindows(const StartupWindows &) = delete;
    StartupWindows &operator=(const StartupWindows &) = delete;

    client::windows::TfSettings settings;
    client::windows::TfComment comments;
    client::windows::TfUser user;
};
