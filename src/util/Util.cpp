#include "util/Util.h"

#include <QDir>
#include <QDirIterator>

#include <charconv>
#include <string>
#include <sys/stat.h>

namespace vx9 {

namespace {

bool isAsciiLower(QChar c)
{
    return c >= u'a' && c <= u'z';
}
bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The fixed-format number rule: optional sign, digits with at most one "." as
// decimal point (at least one digit), optional exponent with at least one
// digit; nothing else, no blanks, no locale. Returns false when the text does
// not follow it.
bool isFixedFormatNumber(const std::string &s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

// "*" matches any run of characters, "?" exactly one; everything else itself.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// Ordinary files and folders only (symbolic links followed); devices, pipes
// and sockets count as the system entries a search leaves out.
bool isOrdinaryEntry(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

} // namespace

QString CapitalizeFirst(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (i == 0 && isAsciiLower(c))
            result[i] = QChar(c.unicode() - u'a' + u'A');
        else if (i > 0 && isAsciiUpper(c))
            result[i] = QChar(c.unicode() - u'A' + u'a');
    }
    return result;
}

long double StrToFloatLoose(const QString &text)
{
    // Trim blanks and control characters at both ends.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= u' ')
        --end;
    QString s = text.mid(begin, end - begin);

    const qsizetype firstDot = s.indexOf(u'.');
    const qsizetype firstComma = s.indexOf(u',');
    if (firstDot >= 0 && firstComma > firstDot)
        s.remove(u'.');
    if (s.isEmpty())
        return 0;
    s.replace(u',', u'.');

    // Anything outside ASCII cannot be part of a number; toLatin1 turns it
    // into '?', which the syntax check rejects.
    std::string ascii = s.toLatin1().toStdString();
    if (!isFixedFormatNumber(ascii))
        return 0;
    if (ascii.front() == '+')
        ascii.erase(0, 1);
    long double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || ptr != ascii.data() + ascii.size())
        return 0;
    return value;
}

bool FileOrDirExists(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    if (!name.contains(u'*') && !name.contains(u'?'))
        return isOrdinaryEntry(path);

    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(slash + 1);
    // Without QDir::Hidden the listing already leaves out names starting with ".".
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (wildcardMatch(name, it.fileName()) && isOrdinaryEntry(it.filePath()))
            return true;
    }
    return false;
}

QString JoinPath(const QString &a, const QString &b)
{
    const QChar sep = QDir::separator();
    QStringView first(a), second(b);
    if (first.endsWith(sep))
        first.chop(1);
    if (second.startsWith(sep))
        second = second.mid(1);
    QString joined;
    joined.reserve(first.size() + 1 + second.size());
    joined.append(first).append(sep).append(second);
    return joined;
}

QStringList SplitWindowsCommandLine(const QString &arguments)
{
    // The rules of the system's own splitter, after the program name:
    // 2n backslashes + quote -> n backslashes, the quote toggles grouping;
    // 2n+1 backslashes + quote -> n backslashes and a literal quote;
    // other backslashes are literal; inside a group "" gives a literal quote
    // and ends the group (counted as a run of quotes, every third one literal).
    QStringList result;
    const qsizetype n = arguments.size();
    qsizetype i = 0;
    auto isBlank = [&](qsizetype k) {
        return k < n && (arguments.at(k) == u' ' || arguments.at(k) == u'\t');
    };
    while (isBlank(i))
        ++i;
    if (i >= n)
        return result;

    QString current;
    int backslashes = 0;
    int quotes = 0;
    while (i < n) {
        const QChar c = arguments.at(i);
        if ((c == u' ' || c == u'\t') && quotes == 0) {
            result << current;
            current.clear();
            backslashes = 0;
            while (isBlank(i))
                ++i;
            if (i >= n)
                return result;
        } else if (c == u'\\') {
            current += c;
            ++backslashes;
            ++i;
        } else if (c == u'"') {
            if (backslashes % 2 == 0) {
                current.chop(backslashes / 2);
                ++quotes;
            } else {
                current.chop(backslashes / 2 + 1);
                current += u'"';
            }
            ++i;
            backslashes = 0;
            while (i < n && arguments.at(i) == u'"') {
                if (++quotes == 3) {
                    current += u'"';
                    quotes = 0;
                }
                ++i;
            }
            if (quotes == 2)
                quotes = 0;
        } else {
            current += c;
            backslashes = 0;
            ++i;
        }
    }
    result << current;
    return result;
}

} // namespace vx9
