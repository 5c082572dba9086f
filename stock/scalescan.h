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

// The patterns of the settings store; one that does not read (written by hand) is left out.
QList<scalelabel::Pattern> storedPatterns();

} // namespace scalescan
