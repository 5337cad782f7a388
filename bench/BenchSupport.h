#pragma once

// What the window program's benchmarks share: a copy of the installed
// program folder to work in, and medians of the times they take.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <vector>

namespace vx9::bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The files of the program folder (not its subfolders), so that caches and
// settings written while measuring stay out of the build.
inline void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
}

// Runs offscreen unless a platform is asked for.
inline void offscreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace vx9::bench
