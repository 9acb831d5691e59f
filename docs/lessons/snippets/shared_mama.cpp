// Holds a Child, made by std::make_shared<Child>, in a std::shared_ptr<Mama>.

#include <memory>

#include "mama.h"

int main() {
  std::shared_ptr<Mama> mama = std::make_shared<Child>();
  mama->show();
}
