/*
 * Checks in each look's palette that disabled window and button text has a different colour from
 * the active text.
 */
#include "shell/Stili.h"

#include <gtest/gtest.h>

using namespace vx9;

namespace {

TEST(Stili, DisabledTextStaysGreyedInEveryLook)
{
    for (const QString &stile : nomiStili()) {
        SCOPED_TRACE(stile.toStdString());
        const QPalette p = paletteStile(stile);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
            EXPECT_NE(p.color(QPalette::Disabled, role), p.color(QPalette::Active, role));
    }
}

} // namespace
