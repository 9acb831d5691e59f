// A class whose first virtual function is declared inline and defined outside the class, and whose
// second is declared and defined nowhere.

struct Gadget {
  Gadget();
  inline virtual int first();
  virtual int second();
};

inline int Gadget::first() { return 1; }

// Stores the address of Gadget's table in the new object's hidden pointer.
Gadget::Gadget() = default;
