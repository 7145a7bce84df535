// The lock that keeps two copies' saves of one file apart, on every platform: a second lock of
// the same file waits for the first, gives up after its patience, and a save that cannot have
// it goes ahead and says so.

#include "persist/savelock.h"
#include "persist/settingssession.h"
#include "tests/persist/saveerror_print.h"
#include "tests/persist/twostates.h"
#include "testsupport/tempfolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace tintwell::persist {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using test::readBytes;
using test::TempFolder;

TEST(SaveLockTest, ASecondLockWaitsUntilTheFirstIsGivenBack)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    std::atomic<bool> givenBack { false };
    bool secondHeld = false;
    bool heldOnlyAfterTheFirst = false;
    std::thread second;
    {
        const SaveLock first(ini);
        ASSERT_TRUE(first.held()) << first.failure();
        second = std::thread([&] {
            const SaveLock lock(ini, 60s);
            secondHeld = lock.held();
            heldOnlyAfterTheFirst = givenBack.load();
        });
        // Time for the second lock to meet the first one; on a slow machine it may come later,
        // which still finds it held.
        std::this_thread::sleep_for(50ms);
        givenBack = true;
    }
    second.join();
    EXPECT_TRUE(secondHeld);
    EXPECT_TRUE(heldOnlyAfterTheFirst);
}

TEST(SaveLockTest, GivesUpAfterItsPatienceAndSaysWhy)
{
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    {
        const SaveLock first(ini);
        ASSERT_TRUE(first.held()) << first.failure();
        const steady_clock::time_point started = steady_clock::now();
        const SaveLock second(ini, 200ms);
        EXPECT_GE(steady_clock::now() - started, 200ms);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.failure(), "another save held the lock for more than 200 ms");
    }
    // Given back, it is had at once, also without any patience.
    const SaveLock again(ini, 0ms);
    EXPECT_TRUE(again.held()) << again.failure();
    EXPECT_EQ(again.failure(), "");
}

TEST(SaveLockTest, ASaveThatCannotHaveItSavesAllTheSameAndSaysSo)
{
    // A copy whose save hangs (a stuck disk) holds up no other copy's close for long.
    TempFolder folder;
    const std::string ini = folder.file("twl.ini");
    const SaveLock stuck(ini);
    ASSERT_TRUE(stuck.held()) << stuck.failure();
    testing::internal::CaptureStderr();
    const std::optional<SaveError> error = saveSettings(ini, stateB(), kClipB);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, std::nullopt);
    EXPECT_NE(readBytes(ini).find("BackPal="), std::string::npos);
    EXPECT_EQ(said,
              "tintwell: saving " + ini
                      + " without the lock that keeps two copies' saves apart: another save "
                        "held the lock for more than 3000 ms\n");
}

} // namespace
} // namespace tintwell::persist
