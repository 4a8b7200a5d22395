#pragma once

#include <QString>

namespace platform::net::download {

// How the downloader transfers. The defaults are the program's own settings.
struct Settings
{
    int threadCount = 2;       // threads, and so the most byte ranges fetched at once
    int batchSize = 4096;      // bytes taken from the connection in one read
    QString internetAgent = QStringLiteral("Clever Internet Suite"); // the User-Agent of every request
    int tryCount = 5;          // tries of a part in a row that bring no new byte before it fails
    int timeOut = 5000;        // ms without a byte after which a try is given up (never a limit on a whole try)
    int reconnectAfter = 5000; // ms between a failed try and the next
};

} // namespace platform::net::download
