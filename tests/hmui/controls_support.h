// Shared set-up of the control tests: a started toolkit in a folder of its
// own holding the game's toolkit art, catalogue and build files (as the
// build made them), read as loose files; events sent as the dispatcher
// gets them, with the pointer where the event says.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/resource.h"
#include "hmui/catalog.h"
#include "hmui_support.h"
#include "test_support.h"

namespace ctltest {

// The debug lines (warnings) go to stderr in these tests.
inline int debugToStderr = (setenv("OV_DEBUG_OUT", "stderr", 0), 0);

class Controls : public uitest::Toolkit {
protected:
    std::string oldDir;
    std::string dir;

    void SetUp() override
    {
        char cwd[4096];
        oldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
        dir = ovtest::MakeTempDir("controls");
        namespace fs = std::filesystem;
        for (const char *from : {OV_BINARY_DIR "/tex", OV_BINARY_DIR "/ui"})
            for (const auto &entry : fs::directory_iterator(from))
                if (entry.is_regular_file())
                    fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        uitest::Toolkit::SetUp();
        if (!_hmDirectoryLoaded)
            resInit(".", HM_RES_LOOSE_DIRECTORY);
        uiLoadCatalog("Icons.hui");
    }
    void TearDown() override
    {
        catalogFree();
        uitest::Toolkit::TearDown();
        if (chdir(oldDir.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << oldDir;
    }

    uint8_t Mouse(uint32_t type, int x, int y)
    {
        Pointer(x, y);
        HMUIEvent e;
        e.clear();
        e.type = type;
        e.category = HMUI_CATEGORY_MOUSE;
        e.x = x;
        e.y = y;
        if (type == HMUI_EVENT_LEFT_DOWN)
            uiManager.leftButtonHeld = 1;
        if (type == HMUI_EVENT_LEFT_UP)
            uiManager.leftButtonHeld = 0;
        return uiDispatchEvent(&e);
    }
    void Click(int x, int y)
    {
        Mouse(HMUI_EVENT_MOVE, x, y);
        Mouse(HMUI_EVENT_LEFT_DOWN, x, y);
        Mouse(HMUI_EVENT_LEFT_UP, x, y);
    }
    uint8_t Key(uint32_t type, uint32_t code)
    {
        HMUIEvent e;
        e.clear();
        e.type = type;
        e.category = HMUI_CATEGORY_KEYBOARD;
        if (type == HMUI_EVENT_CHAR)
            e.character = (uint8_t)code;
        else
            e.keyCode = code;
        return uiDispatchEvent(&e);
    }
    void Type(const char *text)
    {
        for (const char *p = text; *p; p++)
            Key(HMUI_EVENT_CHAR, (unsigned char)*p);
    }
    int32_t PoolBlocks() { return memGetPool(uiManager.pool)->blocks; }
};

}  // namespace ctltest
