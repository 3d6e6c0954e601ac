#pragma once
#include <QWidget>
#include "experiment/step/step_command.h"
namespace rwdemo {
class TStepWindow final : public QWidget {
 public:
  explicit TStepWindow(const TSearchCommand& APreset, QWidget* AParent = nullptr) : QWidget(AParent) { static_cast<void>(APreset); }
};
}
