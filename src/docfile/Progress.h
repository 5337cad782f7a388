#pragma once

#include <QString>
#include <QStringList>

namespace vx9 {

// The progress display of long operations (saving, opening). The caller shows
// it, advances it step by step while it works, and hides it at the end; the
// desktop program answers with the progress window, tools and tests with the
// implementations below.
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

// Remembers what was asked of it, for checks and for the command-line tool.
class RecordingProgress : public Progress
{
public:
    QString titolo;
    QString messaggio;
    int totale = 0;
    int posizione = 0;
    int incrementi = 0; // number of Incrementa calls since Mostra
    bool visibile = false;
    QStringList log; // "Mostra", "Incrementa", "Nascondi" in call order

    void Mostra(const QString &Titolo, const QString &Messaggio, int Totale) override
    {
        titolo = Titolo;
        messaggio = Messaggio;
        totale = Totale;
        posizione = 0;
        incrementi = 0;
        visibile = true;
        log << QStringLiteral("Mostra");
    }
    void Incrementa(int u) override
    {
        posizione += u;
        ++incrementi;
        log << QStringLiteral("Incrementa");
    }
    void Nascondi() override
    {
        visibile = false;
        log << QStringLiteral("Nascondi");
    }
};

} // namespace vx9
