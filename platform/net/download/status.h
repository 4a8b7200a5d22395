#pragma once

#include <QObject>

namespace platform::net::download {

Q_NAMESPACE

// Where a transfer of the downloader stands.
enum class Status {
    Unknown,    // nothing started yet
    Process,    // running
    Errors,     // running, after a try that failed and is being made again
    Success,    // ended: the file is complete under its name
    Failed,     // ended without the file; the reason is the downloader's error text
    Terminated, // stopped before it ended; the file was not written
};
Q_ENUM_NS(Status)

} // namespace platform::net::download
