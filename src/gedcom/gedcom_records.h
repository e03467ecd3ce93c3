// Plain records of a GEDCOM document: built by the parsers, copied into the document, then cleared.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A street address of an individual.
struct _Adres {
    QString addressLine;
    QString city;
    QString state;
    QString postalCode;
    QString country;

    void Clear();
};

// A source citation below a record or an event.
struct _ODWOLANIE {
    QString sourceXref;
    int quality = 0;
    QString page;
    QString event;
    QString date;
    QString text;
};

// An OBJE link, or a level-0 OBJE record (xref its cross-reference).
struct _Multimedia {
    QString xref;  // a link by cross-reference: the record it names
    QString form;
    QString file;
    QString title;
    QString note;
};

// A further event (tags of the event-type table); its date stays as written.
struct _event {
    QString tag;
    QString type;
    QString name;
    QString date;
    QString place;
    QString note;
};

// An individual (INDI) record.
struct _Osoba {
    int ykId = -1;
    QString name;
    // `name` is the text of a maiden NAME that stands for the name: without "/" it names no given names.
    bool nameIsMaiden = false;
    QString maidenName;
    QString xref;
    QString givenNames;
    QString surname;
    QString namePrefix;
    QString nameSuffix;
    QString nationality;
    QString religion;
    QString nickname;
    bool hasMarriedName = false;
    QString marriedName;
    QString sex;
    QString birthDate;
    QString birthPlace;
    QString birthNote;
    QString baptismDate;
    QString baptismPlace;
    QString godparents;
    QString baptismNote;
    bool deceased = false;
    QString deathDate;
    QString deathPlace;
    QString deathCause;
    QString deathNote;
    QString occupation;
    QString burialDate;
    QString burialPlace;
    QString burialNote;
    QString pictures;
    QString primaryPicture;
    QString adoptiveFamily;
    QString notes;
    _Adres address;
    std::vector<_ODWOLANIE> citations;
    std::vector<_Multimedia> media;
    std::vector<_event> events;
    int firstLine = 0;
    int lastLine = 0;

    _Osoba() = default;
    // A copy is a new record: it is not yet linked to a database person.
    _Osoba(const _Osoba& other);
    _Osoba& operator=(const _Osoba& other);
    _Osoba(_Osoba&&) noexcept = default;
    _Osoba& operator=(_Osoba&&) noexcept = default;

    void Clear();
    // Derives given names, surname, suffix and maiden name from `name`; running it twice changes nothing.
    void SplitName(bool agelongTree);
};

// A family (FAM) record.
struct _Fam {
    QString xref;
    QString husband;
    QString wife;
    int married = 0;
    QString marrDate;
    QString marrPlace;
    QString marrNote;
    int engaged = 0;
    QString engaDate;
    QString engaPlace;
    QString engaNote;
    int endKind = 0;  // 0 not ended, 1 annulment, 2 divorce
    QString endDate;
    QString endPlace;
    QString endNote;
    QString notes;
    int firstLine = 0;
    int lastLine = 0;
    QStringList children;
    std::vector<_ODWOLANIE> citations;
    std::vector<_Multimedia> media;
    std::vector<_event> events;

    void Clear();
};

// A source (SOUR) record.
struct _SOURCE {
    QString xref;
    QString title;
    QString publication;
    QString author;
    QString abbreviation;
    QString callNumber;
    QString medium;
    QString text;
    int firstLine = 0;
    int lastLine = 0;

    void Clear();
};

// A note (NOTE) record.
struct _NOTE {
    QString xref;
    QString text;
    int firstLine = 0;
    int lastLine = 0;

    void Clear();
};

// A "Picture" record: picture files named by an individual's PICTURES line.
struct _PICTURE {
    QString xref;
    QString path;
    QString name;
    QString description;
    int firstLine = 0;
    int lastLine = 0;

    void Clear();
};

// One row of the table of further event types.
struct _gedcom_event {
    QString tag;
    QString name;
};

struct _gedcom_events {
    std::vector<_gedcom_event> rows;
};
