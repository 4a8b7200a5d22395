#pragma once

#include <QString>

namespace client::service {

// One video as a list fill hands it to the result list. A filler leaves empty what its source lacks.
struct Video
{
    QString title;
    QString view_count;
    QString rating_avg;
    QString rating_count;
    QString length_seconds;
    QString author;
    QString id;
    QString description;
    QString upload_time;   // seconds since 1970-01-01, decimal
    QString comment_count;
    QString tags;          // separated by blanks
    QString url;
    QString thumbnail_url;
    QString embed_status;
    QString No;            // running number in the current fill, decimal, from 0
};

} // namespace client::service
