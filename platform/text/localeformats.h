#pragma once

#include <QLocale>
#include <QString>

namespace platform::text {

// The user's regional date and time formats, read once when first needed (as the program starts).
// shortDate and longTime are in Qt's notation, as QLocale gives them (the long time without a time zone);
// timeSeparator is what ':' stands for in the program's own date/time notation.
struct LocaleFormats
{
    QLocale locale = QLocale::c();   // names of months and days, the morning/afternoon texts
    QString shortDate;
    QString longTime;
    QString timeSeparator;

    static LocaleFormats fromSystem();
};

// The formats every part of the program uses.
const LocaleFormats &localeFormats();

// Replaces the formats for as long as the object lives (tests); restores the previous ones on destruction.
class ScopedLocaleFormats
{
public:
    explicit ScopedLocaleFormats(LocaleFormats formats);
    ~ScopedLocaleFormats();
    ScopedLocaleFormats(const ScopedLocaleFormats &) = delete;
    ScopedLocaleFormats &operator=(const ScopedLocaleFormats &) = delete;

private:
    LocaleFormats m_previous;
};

} // namespace platform::text
