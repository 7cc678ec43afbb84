#pragma once

// Comma-separated values as spreadsheets and data tools write them (RFC 4180): records apart
// by line breaks (CRLF or LF), fields apart by commas, a field in double quotes holding
// commas, line breaks and doubled double quotes. A byte order mark at the start is skipped.

#include <string>
#include <vector>

namespace dorva
{
    struct CsvRecord
    {
        int row = 0; // 1 for the first record, as a spreadsheet numbers its rows
        std::vector<std::string> fields;
        std::string error; // set when the record is malformed; its fields are then incomplete
    };

    // Every record of the text, an empty line as a record of one empty field.
    std::vector<CsvRecord> readCsv (const std::string& text);
}
