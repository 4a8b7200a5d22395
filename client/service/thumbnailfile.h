#pragma once

#include <QString>

// The thumbnail file of the video with the given running number, beside the program.
QString thumbnailFileName(const QString &appPath, const QString &number);
