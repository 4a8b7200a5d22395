/*
 * Turns the text form of a fault into a FaultRule and tests a rule against a request. parse works
 * from the outside in. The first '@' splits the kind from the path, an optional count ends at the
 * first '*', the first ':' splits the kind name from its argument, and the first '?' splits the
 * path from its query. Each part is checked in that order, and only the first failure is reported
 * through error. matches compares a request's raw path bytes and parsed query with what parse
 * kept.
 */
#include "standin/faultrule.h"

#include "standin/querystring.h"

#include <limits>

namespace standin {

bool FaultRule::matches(const QByteArray &requestPath, const QueryString &requestQuery) const
{
    const QByteArray wanted = path.toUtf8();
    const bool pathMatches = wanted.endsWith('*') ? requestPath.startsWith(wanted.chopped(1)) : requestPath == wanted;
    if (!pathMatches)
        return false;
    // Each listed key must carry exactly the listed value, and keys that are not listed are
    // ignored. A rule with no query matches on the path alone.
    for (const auto &pair : query) {
        if (requestQuery.value(pair.first) != pair.second)
            return false;
    }
    return true;
}

std::optional<FaultRule> FaultRule::parse(const QString &text, QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<FaultRule> {
        if (error)
            *error = QStringLiteral("bad fault \"%1\": %2").arg(text, why);
        return std::nullopt;
    };

    FaultRule rule;
    // Only the first '@' splits, so a total text cannot itself contain '@': anything after it
    // becomes the path.
    const qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return fail(QStringLiteral("no '@' before the path"));
    QString kind = text.left(at);
    const QString where = text.mid(at + 1);

    const qsizetype star = kind.indexOf(u'*');
    if (star >= 0) {
        bool ok = false;
        rule.times = kind.left(star).toInt(&ok);
        if (!ok || rule.times < 1)
            return fail(QStringLiteral("the count before '*' must be a positive number"));
        kind = kind.mid(star + 1);
    }

    const qsizetype colon = kind.indexOf(u':');
    const QString name = colon < 0 ? kind : kind.left(colon);
    const QString argument = colon < 0 ? QString() : kind.mid(colon + 1);
    // Parses the whole argument as a number and accepts it only within low..high. An empty
    // argument fails.
    const auto number = [&](qint64 low, qint64 high, qint64 *out) {
        bool ok = false;
        const qint64 value = argument.toLongLong(&ok);
        if (!ok || value < low || value > high)
            return false;
        *out = value;
        return true;
    };
    qint64 value = 0;
    if (name == u"status") {
        rule.kind = FaultKind::Status;
        if (!number(100, 599, &value))
            return fail(QStringLiteral("status needs a code from 100 to 599"));
        rule.status = int(value);
    } else if (name == u"cut") {
        rule.kind = FaultKind::CutBody;
        // Without ':', bytes keeps its default of -1.
        if (colon >= 0 && !number(0, std::numeric_limits<qint64>::max(), &rule.bytes))
            return fail(QStringLiteral("cut takes a number of bytes"));
    } else if (name == u"slow") {
        rule.kind = FaultKind::SlowBody;
        if (colon >= 0 && !number(0, maxDelayMs, &value))
            return fail(QStringLiteral("slow takes milliseconds up to %1").arg(maxDelayMs));
        if (colon >= 0)
            rule.delayMs = int(value);
    } else if (name == u"trickle") {
        rule.kind = FaultKind::TrickleBody;
        if (colon >= 0 && !number(1, maxDelayMs, &value))
            return fail(QStringLiteral("trickle takes milliseconds from 1 to %1").arg(maxDelayMs));
        if (colon >= 0)
            rule.delayMs = int(value);
    } else if (name == u"total") {
        rule.kind = FaultKind::WrongTotal;
        // The colon is required, but its text may be empty: "total:@/api2_rest" serves an empty
        // total.
        if (colon < 0)
            return fail(QStringLiteral("total needs ':' and the text to serve (which may be empty)"));
        rule.total = argument.toUtf8();
    } else if (name == u"deep") {
        rule.kind = FaultKind::DeepNesting;
        if (colon >= 0 && !number(1, maxLevels, &value))
            return fail(QStringLiteral("deep takes a number of levels from 1 to %1").arg(maxLevels));
        if (colon >= 0)
            rule.levels = int(value);
    } else if (name == u"big") {
        rule.kind = FaultKind::BigBody;
        if (colon < 0 || !number(0, std::numeric_limits<qint64>::max(), &rule.bytes))
            return fail(QStringLiteral("big needs ':' and a number of bytes"));
    } else if (colon >= 0) {
        return fail(QStringLiteral("%1 takes no argument").arg(name));
    } else if (name == u"malformed") {
        rule.kind = FaultKind::MalformedXml;
    } else if (name == u"empty") {
        rule.kind = FaultKind::EmptyBody;
    } else if (name == u"close") {
        rule.kind = FaultKind::CloseWithoutAnswer;
    } else if (name == u"nototal") {
        rule.kind = FaultKind::NoTotal;
    } else if (name == u"endless") {
        rule.kind = FaultKind::EndlessBody;
    } else {
        return fail(QStringLiteral("unknown kind \"%1\"").arg(name));
    }

    // The query is optional. The path is checked only after the kind is accepted, so a bad kind is
    // reported before a bad path.
    const qsizetype question = where.indexOf(u'?');
    rule.path = question < 0 ? where : where.left(question);
    if (!rule.path.startsWith(u'/'))
        return fail(QStringLiteral("the path must start with '/'"));
    if (question >= 0)
        rule.query = QueryString::parse(where.mid(question + 1).toUtf8()).items();
    return rule;
}

} // namespace standin
