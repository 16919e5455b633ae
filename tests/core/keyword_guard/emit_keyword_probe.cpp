// Compiled only by tst_emit_keyword_guard, which expects it to fail: a unit
// with Qt's keywords on must not get to use a state holder.
#undef QT_NO_KEYWORDS
#include "core/state_holder.h"

#include <QObject>

int main()
{
    return 0;
}
