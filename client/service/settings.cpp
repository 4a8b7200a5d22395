#include "client/service/settings.h"

#include <QProcessEnvironment>

namespace client::service {

namespace {

QString valueOr(const QProcessEnvironment &environment, const QString &name, const QString &fallback)
{
    const QString value = environment.value(name);
    return value.isEmpty() ? fallback : value;
}

} // namespace

ClientSettings ClientSettings::fromEnvironment()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    ClientSettings settings;
    settings.serviceHost = valueOr(environment, QStringLiteral("KLIPORA_SERVICE_HOST"), QStringLiteral("www.youtube.com"));
    settings.feedHost = valueOr(environment, QStringLiteral("KLIPORA_FEED_HOST"), QStringLiteral("youtube.com"));
    // A reserved name: without a setting the program's web site resolves nowhere.
    settings.siteHost = valueOr(environment, QStringLiteral("KLIPORA_SITE_HOST"), QStringLiteral("www.klipora.example"));
    // A stand-in of the right length, not a real id.
    settings.devId = valueOr(environment, QStringLiteral("KLIPORA_DEV_ID"), QStringLiteral("KliporaDev1"));
    return settings;
}

} // namespace client::service
