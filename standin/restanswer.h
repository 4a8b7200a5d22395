#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace standin {

class Catalogue;
class QueryString;

// What a fault changes in a list answer's total element.
struct TotalOverride
{
    std::optional<QByteArray> text; // served in place of the count
    bool omit = false;              // no total element at all
};

// The XML answer to a call of /api2_rest: a list of videos, a video's details with its comments, a profile or
// a list of friends, or the error answer for an unknown method, user or video and for a missing, repeated or
// malformed key. Every answer, the error answer included, goes out with status 200, as the service did.
QByteArray restAnswer(const Catalogue &catalogue, const QueryString &query, const QString &serviceHost,
                      const TotalOverride &totalOverride = {});

} // namespace standin
