#pragma once
// A model whose number of rows the editor sets: rows are inserted or removed
// at the end rather than the model reset, so that views keep their column
// widths, current item and selection where those rows remain.

namespace dorvanel {

template <class Model>
class TResizedRows : public Model {
 protected:
  using Model::Model;

  int ShownRows() const { return shown_; }

  void ResizeRows(int wanted) {
    if (wanted > shown_) {
      this->beginInsertRows({}, shown_, wanted - 1);
      shown_ = wanted;
      this->endInsertRows();
    } else if (wanted < shown_) {
      this->beginRemoveRows({}, wanted, shown_ - 1);
      shown_ = wanted;
      this->endRemoveRows();
    }
  }

 private:
  int shown_ = 0;
};

}  // namespace dorvanel
