#pragma once

#include "features/account/account_page_state.h"

#include <QCoroTask>
#include <QDate>
#include <QVariantMap>

namespace quorvel {

// Registration step 3: the date of birth, with the age check.
class RegisterStep3State : public AccountPageState {
  Q_OBJECT
  QML_ELEMENT
  // The date as the field shows it ("yMd" in the page's locale).
  Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
  // "yyyy-MM-dd", empty while none is chosen.
  Q_PROPERTY(QString dateOfBirth READ dateOfBirth NOTIFY dateChanged)
  Q_PROPERTY(int age READ age NOTIFY dateChanged)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY dateChanged)
  // The date picker: the date it opens on and the last date it offers, as
  // maps of `year`, `month` (1 to 12) and `day`, and the first year it offers
  // (from 1 January of that year).
  Q_PROPERTY(QVariantMap pickerStart READ pickerStart NOTIFY dateChanged)
  Q_PROPERTY(QVariantMap pickerLast READ pickerLast NOTIFY dateChanged)
  Q_PROPERTY(int pickerFirstYear READ pickerFirstYear CONSTANT)

 public:
  explicit RegisterStep3State(QObject* parent = nullptr);

  QString dateText() const { return dateText_; }
  QString dateOfBirth() const { return dateOfBirth_; }
  int age() const { return age_; }
  bool canContinue() const { return !dateText_.trimmed().isEmpty(); }
  // The chosen date, else the same day thirty years back (where most people
  // who sign up were born, rather than today).
  QDate pickerInitialDate() const;
  QDate pickerFirstDate() const { return QDate(1900, 1, 1); }
  // Today, on the application's clock.
  QDate pickerLastDate() const;
  QVariantMap pickerStart() const;
  QVariantMap pickerLast() const;
  int pickerFirstYear() const { return pickerFirstDate().year(); }

  // The picker's choice.
  Q_INVOKABLE void pickDate(int year, int month, int day);
  // Next: the age confirmation, or the access-denied dialog under 13.
  Q_INVOKABLE void next();

 Q_SIGNALS:
  void dateChanged();

 protected:
  void onAttached() override;

 private:
  QCoro::Task<void> loadDraft();
  QCoro::Task<void> confirmAndContinue();
  void setDate(const QDate& date);

  QString dateText_;
  QString dateOfBirth_;
  int age_ = 0;
};

}  // namespace quorvel
