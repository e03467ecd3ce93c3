#include <gtest/gtest.h>

#include "ui/formmanager.h"

TEST(FormManager, NewProjectCaption)
{
    TFormManager manager;
    EXPECT_EQ(manager.windowTitle(), QStringLiteral("Nowy projekt - Veltrana"));
}
