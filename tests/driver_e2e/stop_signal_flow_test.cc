// SIGTERM to the windowed program: the step under way stops at its next
// safe point, every window closes, and the run ends as when they are
// closed: the scratch folder removed, the installation as the stop left it,
// the log's stop line naming the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <QLineEdit>

#include "driver/application.h"
#include "platform/stop_signals.h"
#include "tests/driver_e2e/update_fixture.h"
#include "update/run_log.h"

namespace tef::testing {
namespace {

class StopSignalFlowTest : public UpdateFixture {
 protected:
  void TearDown() override {
    // The signal is this process's: the tests after this one run on.
    platform::ForgetStopSignal();
    UpdateFixture::TearDown();
  }
};

TEST_F(StopSignalFlowTest, SigtermClosesTheWindowsAndCleansUp) {
  const struct {
    const char* name;
    ModalAnswers::Action in_main_window;
    std::string stop_line;
  } cases[] = {
      {"while the main window waits", [](QWidget&) { std::raise(SIGTERM); },
       "остановлено сигналом SIGTERM на шаге: выбор папки установки; папка установки не "
       "изменена: повторный запуск выполнит обновление заново\n"},
      {"as the update starts",
       [](QWidget& window) {
         std::raise(SIGTERM);
         TypeAndClick("C:\\inst", "uYes")(window);
       },
       "остановлено сигналом SIGTERM на шаге: отметка записи конфигурации; папка установки не "
       "изменена: повторный запуск выполнит обновление заново\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeInstallation("5-2.9.0", 0);
    const std::string package = BuildPackage();
    const std::string log_file = dir_.host("run-" + std::to_string(&c - cases) + ".log");
    {
      RunLog log(log_file, package, /*windows=*/true);
      ModalAnswers script;
      script.Next("LcDg", [](QWidget& w) { walk::Click(w, "KYes"); })
          .Next("fUpg", c.in_main_window);
      EXPECT_EQ(RunUpdateProgram(package, {}, &log), 0);
      EXPECT_TRUE(script.Finished());
    }
    EXPECT_FALSE(ScratchExists());
    EXPECT_EQ(Installation(), initial_);
    ExpectInOrder(dir_.ReadFile("run-" + std::to_string(&c - cases) + ".log"),
                  {"  распаковано: ", "  " + c.stop_line, "  итог: обновление не выполнено; всего "});
    platform::ForgetStopSignal();
  }
}

}  // namespace
}  // namespace tef::testing
