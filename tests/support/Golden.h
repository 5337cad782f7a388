// Golden files: the reviewed text of a page or a list, one item a line, kept
// beside the tests under tests/<folder>/golden/. A test compares what the
// program shows against its file; on a mismatch it prints the lines that
// differ. VX9_UPDATE_GOLDEN=1 writes the files from what is shown now, for
// review in the commit.

#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

namespace vx9::testing {

// The file of `name` under tests/`folder`/golden/.
inline QString goldenPath(const QString &folder, const QString &name)
{
    return QStringLiteral(VX9_SOURCE_DIR "/tests/%1/golden/%2.txt").arg(folder, name);
}

// A line diff of `expected` (the file) and `actual` (shown): "-" a line only
// in the file, "+" a line only shown, "  " one in both.
inline QString lineDiff(const QStringList &expected, const QStringList &actual)
{
    const int n = int(expected.size()), m = int(actual.size());
    // lcs[i][j]: the longest common run of expected[i..] and actual[j..].
    QVector<QVector<int>> lcs(n + 1, QVector<int>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            lcs[i][j] = expected[i] == actual[j] ? lcs[i + 1][j + 1] + 1
                                                 : qMax(lcs[i + 1][j], lcs[i][j + 1]);
    QString out;
    int i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            out += QStringLiteral("  ") + expected[i++] + u'\n';
            ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            out += QStringLiteral("+ ") + actual[j++] + u'\n';
        } else {
            out += QStringLiteral("- ") + expected[i++] + u'\n';
        }
    }
    return out;
}

// Whether `lines` are the lines of the golden file `folder`/`name`.
inline ::testing::AssertionResult matchesGolden(const QString &folder, const QString &name,
                                                const QStringList &lines)
{
    QFile file(goldenPath(folder, name));
    if (qEnvironmentVariableIsSet("VX9_UPDATE_GOLDEN")) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure()
                   << "cannot write " << file.fileName().toStdString();
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        file.close();
    }
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no golden file " << file.fileName().toStdString()
                                             << " (VX9_UPDATE_GOLDEN=1 writes it)";
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    const QStringList reviewed =
        text.isEmpty() && lines.isEmpty() ? QStringList() : text.split(u'\n');
    if (reviewed == lines)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << file.fileName().toStdString() << " differs from what is shown (- file, + shown):\n"
           << lineDiff(reviewed, lines).toStdString();
}

} // namespace vx9::testing
