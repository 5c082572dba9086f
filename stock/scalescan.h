#pragma once
// Enter in the goods list's code field with a code a label scale printed: the goods whose code is the
// label's PLU (leading zeros aside) is opened for a sale with the weight, count or amount the label
// carries. Codes that fit none of the shop's patterns ("条码秤格式") are left to the usual look-up.
#include "stock/scalelabel.h"

#include <QList>
#include <QString>

class GoodsList;

namespace scalescan {

enum class Outcome {
    NotALabel, // no pattern fits: the usual look-up goes on
    Opened,    // the sale was asked for
    Refused,   // a label that sells nothing: the message said why
};

Outcome enter(GoodsList &list, const QString &code);

// The goods rows whose code, blanks and leading zeros taken off, is the one bound text ("" for a PLU
// of zeros), in ID order. The schema indexes that expression as written here, on either engine: an
// engine uses an expression index only for the same words, and without it every goods row is read.
QString pluStatement();

// The patterns of the settings store; one that does not read (written by hand) is left out.
QList<scalelabel::Pattern> storedPatterns();

} // namespace scalescan
