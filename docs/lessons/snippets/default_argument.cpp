// What a call through a Shape* takes from the object, and what from the pointer's class.

#include <cstdio>
#include <typeinfo>

struct Shape {
  virtual void draw(int size = 1) const { std::printf("Shape::draw(%d)\n", size); }
};

struct Square : Shape {
  void draw(int size = 2) const override { std::printf("Square::draw(%d)\n", size); }
};

int main() {
  const Square square;
  const Shape* shape = &square;
  shape->draw();                     // through a pointer to Shape
  square.draw();                     // on the Square itself
  std::puts(typeid(*shape).name());  // the class of the object that shape points to
}
