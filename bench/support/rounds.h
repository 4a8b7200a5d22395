#pragma once

// What the benchmarks share: a figure's spread over rounds, the processor time and the memory a process has used,
// and which kind of build is measured.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace bench {

// Figures from a build with assertions on are no guide to the program's speed: a report says which this is.
#ifdef NDEBUG
inline constexpr char BuildKind[] = "release build";
#else
inline constexpr char BuildKind[] = "debug build (assertions on)";
#endif

// The spread of one figure over the rounds: its minimum, quartiles, median and maximum.
struct Spread
{
    double min = 0, lowerQuartile = 0, median = 0, upperQuartile = 0, max = 0;
};

inline Spread spreadOf(QList<double> values)
{
    Spread spread;
    if (values.isEmpty())
        return spread;
    std::sort(values.begin(), values.end());
    // Linear interpolation between the closest ranks.
    const auto at = [&values](double fraction) {
        const double rank = fraction * double(values.size() - 1);
        const auto below = qsizetype(rank);
        const qsizetype above = std::min(below + 1, values.size() - 1);
        return values[below] + (values[above] - values[below]) * (rank - double(below));
    };
    spread.min = values.first();
    spread.lowerQuartile = at(0.25);
    spread.median = at(0.5);
    spread.upperQuartile = at(0.75);
    spread.max = values.last();
    return spread;
}

// "median M  (IQR L-U, min A, max B)" with the given number of decimals.
inline QString described(const Spread &s, int decimals)
{
    const auto n = [decimals](double v) { return QString::number(v, 'f', decimals); };
    return QStringLiteral("median %1  (IQR %2-%3, min %4, max %5)")
        .arg(n(s.median), n(s.lowerQuartile), n(s.upperQuartile), n(s.min), n(s.max));
}

inline double milliseconds(const timeval &t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

// User plus system time in milliseconds of who (RUSAGE_SELF: every thread of this process; RUSAGE_CHILDREN:
// the children reaped so far).
inline double processorMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// A figure of this process's /proc/self/status in KiB (VmHWM: the peak resident memory since it was last reset;
// VmRSS: the resident memory now); -1 where the system does not tell.
inline qint64 statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto match = QRegularExpression(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1StringView(key)))
                           .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

inline qint64 peakResidentKiB()
{
    return statusKiB("VmHWM");
}

// Sets the peak back to the present size (Linux 4.0 and later), so that what came before does not count; false
// where the system refuses.
inline bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace bench
