#pragma once

#include "client/service/requestsequence.h"

#include <QString>

namespace platform::xml {
class XmlDocument;
}

namespace client::service {

// What the requests whose answers fill a window of their own (a video's comments, a user's profile) share with
// one another and with the main window: the window's second document, the numbering of the requests that use
// it, the stop flag and the program folder. The list requests use another document and other answer files, so
// these requests neither supersede them nor are superseded by them.
struct WindowRequestContext
{
    platform::xml::XmlDocument &document;
    RequestSequence &requests;
    bool &stopFlag;
    const QString &appPath;   // the program folder, with its trailing "/"
};

} // namespace client::service
