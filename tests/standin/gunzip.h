#pragma once

#include <QByteArray>

#include <optional>

// The content of one complete gzip member, checked against its CRC and length; nothing when it is not one.
std::optional<QByteArray> gunzip(const QByteArray &member);
