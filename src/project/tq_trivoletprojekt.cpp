/*
 * Default set-up and clearing of the chart project's data. Header lines get fixed margins, line
 * positions, font sizes and the Tahoma font, and the cell table is numbered from 1 in index order.
 * Clearing a cell empties the person but keeps Numer, so a cleared table still maps index i to
 * number i + 1.
 */
#include "project/tq_trivoletprojekt.h"

TQ_TrivoletProjekt* gTrivoletProjekt = nullptr;

void TQ_NaglowekItem::SetDefaults(double margin, int line, int fontSize)
{
    Margin = margin;
    Pozycja = line;
    FontSize = fontSize;
    FontName = QStringLiteral("Tahoma");
}

QString DomyslnaTrescNaglowka(const QString& suffix)
{
    if (suffix == u"_1")
        return QStringLiteral("Imię i nazwisko probanta");
    if (suffix == u"_2")
        return QStringLiteral("Wywód przodków");
    if (suffix == u"_3")
        return QStringLiteral("G E N E A L O G I A");
    return QString();
}

TQ_Naglowek::TQ_Naglowek()
{
    Item(1).SetDefaults(2.0, 1, 36);
    Item(2).SetDefaults(1.0, 2, 24);
    Item(3).SetDefaults(4.0, 3, 36);
}

void TQ_DaneItem::Clear()
{
    DataUr.clear();
    DataZg.clear();
    Imie.clear();
    Nazwisko.clear();
    NazwiskoRodowe.clear();
    Picture.clear();
    Zmarla = false;
    SaDane = false;
    PictureShow = false;
    OuterRadius = 0.0;
    InnerRadius = 0.0;
    StartAngle = 0.0;
    SpanAngle = 0.0;
    PictureAtr.Reset();
}

void TQ_DaneItem::SetDataZg(const QString& text, bool deceased)
{
    Zmarla = deceased;
    // A death date given with deceased false is dropped, so clearing the flag also erases the
    // stored date.
    DataZg = deceased ? text : QString();
}

bool TQ_DaneItem::HasData() const
{
    return !Imie.isEmpty() || !Nazwisko.isEmpty() || !NazwiskoRodowe.isEmpty() || !Picture.isEmpty()
        || !DataUr.isEmpty() || Zmarla;
}

TQ_Dane::TQ_Dane()
    : Items(kCount)
{
    for (int i = 0; i < kCount; ++i)
        Items[i].Numer = i + 1;
}

TQ_DaneItem* TQ_Dane::GetItem(int index)
{
    return index >= 0 && index < Count() ? &Items[index] : nullptr;
}

const TQ_DaneItem* TQ_Dane::GetItem(int index) const
{
    return index >= 0 && index < Count() ? &Items[index] : nullptr;
}

void TQ_Dane::ClearAll()
{
    // Clear keeps Numer, so the numbering set by the constructor survives.
    for (TQ_DaneItem& item : Items)
        item.Clear();
}
