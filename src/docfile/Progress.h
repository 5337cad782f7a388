#pragma once

#include <QString>

namespace vx9 {

// The progress display of long operations (saving, opening). The caller shows
// it, advances it step by step while it works, and hides it at the end; the
// desktop program answers with the progress window, tools with the one
// below that shows nothing.
class Progress
{
public:
    virtual ~Progress() = default;

    virtual void Mostra(const QString &Titolo, const QString &Messaggio, int Totale) = 0;
    virtual void Incrementa(int u) = 0;
    virtual void Nascondi() = 0;
};

// Shows nothing.
class NullProgress : public Progress
{
public:
    void Mostra(const QString &, const QString &, int) override {}
    void Incrementa(int) override {}
    void Nascondi() override {}
};

} // namespace vx9
