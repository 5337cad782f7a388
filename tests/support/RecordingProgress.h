#pragma once

// A progress display for the tests: what the code under test asked of it.

#include "docfile/Progress.h"

#include <QString>
#include <QStringList>

namespace vx9 {

// Remembers what was asked of it.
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
