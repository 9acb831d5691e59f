// Marks as an override a show that is not Mama's show.

#include "mama.h"

class Cousin : public Mama {
 public:
  void show() const override;
};
