// The record scan shared by the record parsers.
#pragma once

#include "gedcom/gedcom.h"

// Reads every level-0 record of the given type: start() at its level-0 line, rules(i) for each line
// below it, end(record) before it is appended. The end of the file ends the last record, so a file
// without its closing TRLR line loses nothing. With a budget, all the records are taken from it first;
// when it has too few, none is read and recordsOverBound is set.
template <typename Record, typename Start, typename Rules, typename End>
void _Gedcom::scanRecords(QStringView type, int recordStage, std::vector<Record>& out, Start start, Rules rules, End end,
                          std::atomic<qsizetype>* budget)
{
    const int n = int(tokens_.size());
    qsizetype count = 0;
    for (const GedcomToken& t : tokens_)
        count += t.isLevel(0) && t.value == type ? 1 : 0;
    if (budget && budget->fetch_sub(count) < count) {
        recordsOverBound = true;
        return;
    }
    out.reserve(out.size() + size_t(count));
    Record record;
    record.Clear();
    int i = 0;
    while (i < n) {
        ReportProgress(recordStage, i + 1);
        const GedcomToken& head = tokens_[size_t(i)];
        ++i;
        if (!head.isLevel(0) || head.value != type)
            continue;
        record.xref = head.tag.toString();
        record.firstLine = i;
        record.lastLine = i;
        start(record);
        while (i < n && !tokens_[size_t(i)].isLevel(0)) {
            rules(i, record);
            ++i;
        }
        record.lastLine = i - 1;
        end(record);
        out.push_back(std::move(record));
        record.Clear();
    }
    ReportProgress(recordStage, -10);
}
