/*
 * Gives each test a temporary drive root through the KLIPORA_DRIVE_ROOT environment variable, a
 * C-locale date and time format, and a clock that the test moves by assigning to clock. It also
 * names the paths where the error and operation logs land under that root. Members are built in
 * declaration order, so previousRoot is read before the constructor overwrites the variable, and
 * the destructor puts that value back.
 */
#pragma once

#include "platform/text/clock.h"
#include "platform/text/localeformats.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

// A drive root in a temporary folder, a fixed locale and a clock the test moves.
struct LogFixture
{
    QTemporaryDir root;
    QDateTime clock{QDate(2008, 3, 7), QTime(14, 3, 7, 7)};
    QByteArray previousRoot = qgetenv("KLIPORA_DRIVE_ROOT");
    platform::text::ScopedLocaleFormats formats{platform::text::LocaleFormats{
        QLocale::c(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QStringLiteral(":")}};
    // The lambda reads clock at every call, so a test that assigns a new time changes what the
    // code under test sees from then on.
    platform::text::ScopedClock scopedClock{[this] { return clock; }};

    LogFixture() { qputenv("KLIPORA_DRIVE_ROOT", root.path().toUtf8()); }
    ~LogFixture() { qputenv("KLIPORA_DRIVE_ROOT", previousRoot); }

    QString base() const { return root.path() + QStringLiteral("/D/Veloram/Exeler/"); }
    QString errorLog() const { return base() + QStringLiteral("Hatalar/Hatalar.Txt"); }
    QString operationLog() const { return base() + QStringLiteral("INILOG/TListe_Log.Txt"); }
};
