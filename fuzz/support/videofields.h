#pragma once

#include "client/service/video.h"

#include <QString>

namespace fuzzing {

// Where a video a request listed differs from the one it must have listed: the first field that differs, named,
// with both values; empty when every field of the record agrees.
QString videoDifference(const client::service::Video &listed, const client::service::Video &expected);

} // namespace fuzzing
