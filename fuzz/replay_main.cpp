/*
 * Feeds stored inputs to the fuzz entry point without a fuzzing engine: each folder argument is
 * listed in name order, subfolders left out, and each file is read whole and passed on as one
 * input.
 */
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// Replays every file of the corpus folders given on the command line.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        const auto entries = dir.entryInfoList(QDir::Files, QDir::Name);
        for (const auto &entry : entries) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(entry.filePath()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   size_t(bytes.size()));
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    // Zero inputs count as failure, so an empty or mistyped folder cannot pass for a good run.
    return count > 0 ? 0 : 1;
}
