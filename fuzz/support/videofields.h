#pragma once

#include "client/service/video.h"

#include <QString>

#include <span>

namespace fuzzing {

struct VideoField
{
    const char *name;
    QString client::service::Video::*text;
};

// Every field of the record, in its order, each named as the element of a list answer's video that fills it;
// the last, "No", is the running number, which no element fills.
std::span<const VideoField> videoFields();

// Where a video a request listed differs from the one it must have listed: the first field that differs, named,
// with both values; empty when every field of the record agrees.
QString videoDifference(const client::service::Video &listed, const client::service::Video &expected);

} // namespace fuzzing
