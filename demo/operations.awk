# Writes the operations of the demo enterprise for 2026, one text file a month, in the form
# that `tovrk-data build` reads (demo/operations/2026MM.f3p.txt). Run through
# demo/generate-operations; the generated texts are committed, and demo/build reads only them.
#
# The year is simulated day by day on the working days of 2026: the business keeps its stock of
# goods, its customers pay their invoices some days after the shipment, suppliers are paid when
# their term runs out, salaries are paid twice a month, taxes when they fall due, and each month
# is closed on its last day. Every operation is entered along a path of the operation-type tree
# (demo/cas.rul.txt) with the answers and subaccount choices that path asks for, and the running
# balances of the simulation keep cash, bank and stock from going below zero.
#
# The random numbers come from a fixed Park-Miller generator, so every run (with any awk)
# writes the same files. Run with LC_ALL=C: texts are handled as UTF-8 bytes.

# --- Small helpers ------------------------------------------------------------------------------

function rnd() { SEED = (SEED * 16807) % 2147483647; return SEED / 2147483647 }
function irand(lo, hi) { return lo + int(rnd() * (hi - lo + 1)) }
function r2(x) { return x < 0 ? -int(-x * 100 + 0.5) / 100 : int(x * 100 + 0.5) / 100 }
function round6(x) { return int(x / 6 + 0.5) * 6 }      # an amount whose VAT (1/6) is whole
function money(x,  s) { s = sprintf("%.2f", r2(x)); sub(/\.00$/, "", s); return s }

# Length and prefix of a UTF-8 text in characters.
function ulen(s,  t, n) { t = s; n = gsub(/[\200-\277]/, "", t); return length(s) - n }
function uprefix(s, n,  i, c, out, k) {
  out = ""; k = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c !~ /[\200-\277]/ && ++k > n) break
    out = out c
  }
  return out
}
function pad(s, n) {
  if (ulen(s) > n) { printf "comment cut to %d characters: %s\n", n, s > "/dev/stderr"; TOO_LONG = 1 }
  s = uprefix(s, n); while (ulen(s) < n) s = s " "; return s
}
function hexbyte(n) { return sprintf("%02x", n) }

# Calendar of 2026: day of the year, weekday, working days.
function doy(m, d) { return CUM[m] + d }
function month_of(n,  m) { for (m = 12; m > 1 && CUM[m] >= n; m--); return m }
function day_of(n) { return n - CUM[month_of(n)] }
function working(n,  w) { w = (3 + n - 1) % 7; return w < 5 && !(n in HOLIDAY) }  # 1.1.2026: Thursday
# The working day on or before day n of its month, or the first working day after it when the
# month has none before.
function work_before(n,  k, m) {
  m = month_of(n)
  for (k = n; k > CUM[m]; k--) if (working(k)) return k
  for (k = n; !working(k); k++);
  return k
}
function work_after(n) { while (n <= 365 && !working(n)) n++; return n }

# --- Scheduling -----------------------------------------------------------------------------------

# An event for a later day: fields separated by "|". Events of a day that is not a working day
# move to the next one.
function schedule(n, what) { if (n > 365) return; n = work_after(n); if (n > 365) return; EVN[n]++; EV[n, EVN[n]] = what }

# --- Operations -------------------------------------------------------------------------------------

function begin_op() { NQ = 0 }
function q(text) { Q[++NQ] = text; QB[NQ] = "" }
# A subaccount chosen for an "@" account: the character 0, the code, a blank and the
# subaccount's name without blanks, at most 25 characters in all.
function choice(code,  name) { name = NAME[code]; gsub(/ /, "", name); Q[++NQ] = uprefix("␀" code " " name, 25); QB[NQ] = "" }
# The answer to the question "?C Себестоимость, руб.": the first 9 characters of the question
# after "?", the variable C, and the answer; QB holds the bytes that follow the text part.
function answer_cost(value,  a, i, b) {
  a = sprintf("%.2f", value)
  b = hexbyte(67) hexbyte(63) hexbyte(length(a))
  for (i = 1; i <= 11; i++) b = b (i <= length(a) ? hexbyte(ORD[substr(a, i, 1)]) : "00")
  Q[++NQ] = "?Себестоим"; QB[NQ] = b "00"
  ANSWER_NOTE = "C = " a
}

function next_code(  letters, a, b, c) {
  CODE_N++
  a = int(CODE_N / 1000); b = CODE_N % 1000
  return "AA" substr("ABCDEFGHIJKLMNOPQRSTUVWXYZ", a + 1, 1) "-" sprintf("%03d", b)
}

# Writes one operation of day n with its amount and comment; the postings have already been
# applied to the balances by the caller.
function emit(n, summa, comment, what,  d, m, t, k) {
  m = month_of(n); d = day_of(n)
  if (summa <= 0) { printf "an amount of %s in %s\n", summa, what > "/dev/stderr"; exit 1 }
  if (n != CLOCK_DAY) { CLOCK_DAY = n; CLOCK = 9 * 3600 + irand(5, 25) * 60 }
  CLOCK += irand(3, 14) * 60 + irand(0, 59)
  t = sprintf("%02d%02d%02d%02d%02d", d, m, int(CLOCK / 3600), int(CLOCK % 3600 / 60), CLOCK % 60)
  COUNT[m]++
  printf "\n# %s%s\n", what, (ANSWER_NOTE != "" ? "; answer " ANSWER_NOTE : "") > OUT[m]
  printf "operation %d\n  day %d\n  summa %s\n", COUNT[m], d, money(summa) > OUT[m]
  printf "  stamp.text \"%s\"\n  stamp.user \"%s\"\n  stamp.time \"%s\"\n", pad(comment, TEXTLEN), USER, t > OUT[m]
  printf "  stamp.letter \"%s\"\n  stamp.code \"%s\"\n", substr("ABCDEFGHIJKL", m, 1), next_code() > OUT[m]
  for (k = 1; k <= NQ; k++) {
    printf "  q%d \"%s\"\n", k, Q[k] > OUT[m]
    if (QB[k] != "") printf "  q%d.beyond %s\n", k, QB[k] > OUT[m]
  }
  ANSWER_NOTE = ""
}

# Balances and the month's turnovers of the results accounts.
function post(d, c, a) { BAL[d] += a; BAL[c] -= a; TD[d] += a; TC[c] += a }
function owed(code) { return -BAL[code] }

# --- The enterprise's operations --------------------------------------------------------------------

function cash_in_from_bank(n, amount) {
  begin_op(); q("Касса"); q("Получено из банка"); post("50", "51", amount)
  emit(n, amount, "Чек " ++CHEQUE " на выплаты", "cash drawn from the bank: 50 51")
}
# Makes sure the cash desk holds at least `need`, drawing whole thousands from the bank.
function ensure_cash(n, need,  short) {
  if (BAL["50"] >= need) return
  short = need - BAL["50"]
  cash_in_from_bank(n, int(short / 1000 + 1) * 1000)
}

function pay_salary(n, emp, amount, what,  card) {
  if (amount <= 0) return
  card = emp != "70.4"
  if (!card) ensure_cash(n, amount)
  begin_op()
  if (card) { q("Банк"); q("Зарплата на карты") } else { q("Касса"); q("Выдача зарплаты") }
  choice(emp)
  post(emp, card ? "51" : "50", amount)
  emit(n, amount, what, card ? "salary to a bank card: @70 51" : "salary from the cash desk: @70 50")
}

function accrue_salary(n, emp, m,  gross, ndfl, rate) {
  gross = SALARY[emp]; ndfl = r2(gross * 0.13); rate = m < 7 ? 0.3 : 0.15
  begin_op(); q("Зарплата"); q("Начисление зарплаты"); q(m < 7 ? "<07.26" : ">07.26"); choice(emp)
  post("44", emp, gross); post(emp, "68.1", ndfl); post("44", "69", r2(gross * rate))
  emit(n, gross, "Зарплата за " MONTHNAME[m], "payroll: 44 @70, @70 68.1 13%, 44 69 " rate * 100 "%")
}

function purchase_goods(n, group,  sup, gross, invoice) {
  sup = SUPPLIER[group]
  gross = round6((TARGET[group] - BAL[group]) * 1.2 + irand(0, 40) * 600)
  if (gross < 6000) gross = 6000
  invoice = irand(1000, 9999)
  begin_op(); q("Закупки"); q("Товары от поставщика"); choice(group); choice(sup)
  post(group, sup, gross / 1.2); post("19", sup, gross / 6); post("68.2", "19", gross / 6)
  emit(n, gross, "Сч.-ф. " invoice " от " DATE(n), "goods from a supplier: @41 @60, VAT 19 @60, 68.2 19")
  schedule(n + TERM[sup], "pay60|" sup "|" gross "|" invoice)
}

function pay_supplier(n, sup, amount, invoice) {
  if (amount > owed(sup)) amount = owed(sup)
  if (amount <= 0) return
  begin_op(); q("Банк"); q("Оплата поставщику"); choice(sup); post(sup, "51", amount)
  emit(n, amount, "Оплата сч. " invoice ", п/п " ++PAYORDER, "payment to a supplier: @60 51")
}

function ship(n, cust,  group, cost, gross, doc) {
  group = pick_group()
  cost = r2(COSTLO[group] + rnd() * (COSTHI[group] - COSTLO[group]))
  if (cost > BAL[group] * 0.8) cost = r2(BAL[group] * 0.8)
  if (cost < 500) return
  gross = round6(cost * (1 + MARKUP[group] / 100) * 1.2)
  doc = ++WAYBILL
  begin_op(); q("Продажи"); q("Отгрузка покупателю"); answer_cost(cost); choice(cust); choice(group)
  post(cust, "90.1", gross); post("90.3", "68.2", gross / 6); post("90.2", group, cost)
  emit(n, gross, "Накладная " doc " от " DATE(n), "shipment: @62 90.1, VAT 90.3 68.2, cost 90.2 @41 (C)")
  schedule(n + irand(5, 20), "pay62|" cust "|" gross "|" doc)
}

# Delivery charged to a customer: a sale of a service, so the cost is 0 and the break rule
# stops before the goods are written off (no subaccount of 41 is chosen).
function delivery(n, cust,  gross, doc) {
  gross = 1200 + irand(0, 5) * 300
  doc = ++WAYBILL
  begin_op(); q("Продажи"); q("Отгрузка покупателю"); answer_cost(0); choice(cust)
  post(cust, "90.1", gross); post("90.3", "68.2", gross / 6)
  emit(n, gross, "Доставка, акт " doc, "delivery service: @62 90.1, VAT 90.3 68.2; cost 0 stops the rule")
  schedule(n + irand(6, 20), "pay62|" cust "|" gross "|" doc)
}

function cash_sale(n,  group, cost, gross) {
  group = rnd() < 0.6 ? "41.1" : "41.2"
  cost = r2(600 + rnd() * 5200)
  if (cost > BAL[group] * 0.5) return
  gross = round6(cost * (1 + MARKUP[group] / 100 + 0.1) * 1.2)
  begin_op(); q("Продажи"); q("Продажа за наличные"); answer_cost(cost); choice(group)
  post("50", "90.1", gross); post("90.3", "68.2", gross / 6); post("90.2", group, cost)
  emit(n, gross, "Розница, чек ККТ " ++KKT, "cash sale: 50 90.1, VAT 90.3 68.2, cost 90.2 @41 (C)")
}

function customer_pays(n, cust, amount, doc,  cash) {
  if (amount > BAL[cust]) amount = BAL[cust]
  if (amount <= 0) return
  cash = cust == "62.3" && amount < 30000
  begin_op(); q(cash ? "Касса" : "Банк"); q("Оплата от покупателя"); choice(cust)
  post(cash ? "50" : "51", cust, amount)
  emit(n, amount, cash ? "ПКО " ++PKO ", накл. " doc : "Оплата накл. " doc, cash ? "customer pays in cash: 50 @62" : "customer pays by bank: 51 @62")
}

function bank_op(n, type, d, c, amount, comment, what) {
  if (amount <= 0) return
  begin_op(); q("Банк"); q(type); post(d, c, amount)
  emit(n, amount, comment, what)
}

function services_invoice(n, creditor, gross, comment) {
  begin_op(); q("Закупки"); q("Аренда и связь"); choice(creditor)
  post("44", creditor, gross / 1.2); post("19", creditor, gross / 6); post("68.2", "19", gross / 6)
  emit(n, gross, comment, "rent or telephone bill: 44 @76, VAT 19 @76, 68.2 19")
}

function pay_services(n, creditor, comment,  amount) {
  amount = owed(creditor)
  if (amount <= 0) return
  begin_op(); q("Банк"); q("Оплата аренды и связи"); choice(creditor); post(creditor, "51", amount)
  emit(n, amount, comment, "rent or telephone paid: @76 51")
}

# A one-posting operation; nothing is entered for a zero amount.
function simple(n, group, type, d, c, amount, comment, what) {
  if (amount == 0) return
  begin_op(); q(group); q(type); post(d, c, amount)
  emit(n, amount, comment, what)
}

function pick_group(  r) { r = rnd(); return r < 0.45 ? "41.1" : r < 0.75 ? "41.2" : "41.3" }
function pick_customer(  r) { r = rnd(); return r < 0.35 ? "62.1" : r < 0.55 ? "62.2" : r < 0.7 ? "62.3" : "62.4" }
function DATE(n) { return sprintf("%02d.%02d", day_of(n), month_of(n)) }

# --- One day ------------------------------------------------------------------------------------------

function run_events(n,  i, f) {
  for (i = 1; i <= EVN[n]; i++) {
    split(EV[n, i], f, "|")
    if (f[1] == "pay60") pay_supplier(n, f[2], f[3] + 0, f[4])
    else if (f[1] == "pay62") customer_pays(n, f[2], f[3] + 0, f[4])
  }
}

function business_day(n, m, d,  k, e, amount, cust) {
  run_events(n)
  # A few shipments and cash sales on most days.
  if (rnd() < 0.42) ship(n, pick_customer())
  if (rnd() < 0.06) ship(n, pick_customer())
  if (rnd() < 0.06) delivery(n, pick_customer())
  if (rnd() < 0.15) cash_sale(n)
  # Stock is bought in when a group runs low.
  for (k = 1; k <= 3; k++) if (BAL[GROUP[k]] < TARGET[GROUP[k]] * 0.55 && BAL["51"] > 250000 && rnd() < 0.7) purchase_goods(n, GROUP[k])
  # The cash desk keeps at most 40 000; the rest goes to the bank.
  if (BAL["50"] > 40000) {
    amount = int((BAL["50"] - 15000) / 1000) * 1000
    simple(n, "Касса", "Сдано в банк", "51", "50", amount, "Взнос наличных, ОПП " ++PKO, "cash paid into the bank: 51 50")
  }
}

function month_days(m,  n, first, last, d, e, k, amount, prev, p) {
  first = CUM[m] + 1; last = CUM[m + 1]
  prev = m == 1 ? "декабрь" : MONTHNAME[m - 1]
  for (n = first; n <= last; n++) {
    d = n - CUM[m]
    if (!working(n)) { if (EVN[n]) for (e = 1; e <= EVN[n]; e++) schedule(n + 1, EV[n, e]); continue }
    if (n == work_after(first)) {
      services_invoice(n, "76.1", 54000, "Аренда за " MONTHNAME[m])
      services_invoice(n, "76.2", 3600 + irand(0, 150) * 6, "Связь за " MONTHNAME[m])
    }
    if (n == work_after(CUM[m] + 5)) {
      # The second part of last month's salary, and the income tax withheld from it.
      for (k = 1; k <= 4; k++) pay_salary(n, EMP[k], owed(EMP[k]), "Зарплата за " prev)
      bank_op(n, "Перечислен НДФЛ", "68.1", "51", owed("68.1"), "НДФЛ за " prev, "income tax paid: 68.1 51")
    }
    if (n == work_after(CUM[m] + 8)) {
      ensure_cash(n, 5000)
      simple(n, "Касса", "Выдано под отчет", "71", "50", 5000, "Кузнецову Д.И., хозрасходы", "cash advance to an employee: 71 50")
    }
    if (n == work_after(CUM[m] + 12)) {
      amount = r2(3200 + rnd() * 1700)
      if (amount > BAL["71"]) amount = BAL["71"]
      simple(n, "Закупки", "Авансовый отчет", "44", "71", amount, "Авансовый отчет Кузнецова", "expense report: 44 71")
      simple(n, "Касса", "Возврат подотчетных сумм", "50", "71", BAL["71"], "Возврат остатка аванса", "unspent advance returned: 50 71")
    }
    if (n == work_after(CUM[m] + 10)) pay_services(n, "76.1", "Аренда за " MONTHNAME[m])
    if (n == work_after(CUM[m] + 15)) pay_services(n, "76.2", "Связь за " MONTHNAME[m])
    if (n == work_after(CUM[m] + 20)) {
      for (k = 1; k <= 4; k++) pay_salary(n, EMP[k], SALARY[EMP[k]] * 0.4, "Аванс за " MONTHNAME[m])
    }
    if (n == work_before(CUM[m] + 25)) {
      if (owed("66") >= 50000 && m >= 2)
        bank_op(n, "Погашен кредит", "66", "51", 50000, "Погашение кредита, часть", "loan repaid: 66 51")
      bank_op(n, "Проценты по кредиту", "91.2", "51", r2(owed("66") * 0.16 / 12), "Проценты за " MONTHNAME[m], "loan interest: 91.2 51")
    }
    if (n == work_before(CUM[m] + 28)) {
      bank_op(n, "Перечислены взносы", "69", "51", owed("69"), "Взносы за " prev, "insurance contributions paid: 69 51")
      if (VAT_DUE[m] > 0) bank_op(n, "Перечислен НДС", "68.2", "51", VAT_DUE[m], "НДС за " VAT_QUARTER[m] ", 1/3", "VAT paid: 68.2 51")
      if (TAX_DUE[m] > 0) bank_op(n, "Перечислен налог на приб.", "68.3", "51", TAX_DUE[m], TAX_WHAT[m], "profit tax paid: 68.3 51")
    }
    if (m == 2 || m == 5 || m == 8 || m == 11)
      if (n == work_after(CUM[m] + 16)) materials(n)
    if (m == 4 && n == work_after(CUM[m] + 14)) fixed_asset(n)
    if (m == 4 && n == work_after(CUM[m] + 20))
      simple(n, "Закупки", "Ввод в эксплуатацию", "01", "08", BAL["08"], "Акт ОС-1 N 3, сервер и ПК", "asset put into use: 01 08")
    business_day(n, m, d)
    if (BAL["51"] < 0 || BAL["50"] < 0) { printf "money below zero on day %d: bank %s cash %s\n", n, BAL["51"], BAL["50"] > "/dev/stderr"; exit 1 }
  }
  close_month(m, last)
}

function materials(n,  gross) {
  gross = round6(12000 + irand(0, 1000) * 6)
  begin_op(); q("Закупки"); q("Материалы от поставщика"); choice("60.2")
  post("10", "60.2", gross / 1.2); post("19", "60.2", gross / 6); post("68.2", "19", gross / 6)
  INVOICE = irand(1000, 9999)
  emit(n, gross, "Упаковка, сч.-ф. " INVOICE, "materials from a supplier: 10 @60, VAT 19 @60, 68.2 19")
  schedule(n + TERM["60.2"], "pay60|60.2|" gross "|" INVOICE)
}

function fixed_asset(n,  gross) {
  gross = 180000
  begin_op(); q("Закупки"); q("Основное средство"); choice("60.3")
  post("08", "60.3", gross / 1.2); post("19", "60.3", gross / 6); post("68.2", "19", gross / 6)
  emit(n, gross, "Сервер и ПК, сч.-ф. 7781", "fixed asset bought: 08 @60, VAT 19 @60, 68.2 19")
  schedule(n + TERM["60.3"], "pay60|60.3|" gross "|7781")
}

# The last calendar day of the month: payroll, inventory findings, depreciation, and the month's
# results.
function close_month(m, n,  k, result, other, profit, quarter) {
  for (k = 1; k <= 4; k++) accrue_salary(n, EMP[k], m)
  if (m == 6) {
    begin_op(); q("Склад"); q("Недостача товаров"); choice("41.1"); post("94", "41.1", 2340)
    emit(n, 2340, "Инвентаризация, недостача", "shortage found: 94 @41")
    begin_op(); q("Склад"); q("Недостача на виновного"); choice("70.4"); post("70.4", "94", 2340)
    emit(n, 2340, "Удержание с Павлова С.Н.", "shortage charged to the storekeeper: @70 94")
  }
  if (m == 9) {
    begin_op(); q("Склад"); q("Излишки товаров"); choice("41.2"); post("41.2", "91.1", 1150)
    emit(n, 1150, "Инвентаризация, излишки", "surplus found: @41 91.1")
  }
  simple(n, "Склад", "Материалы в расход", "44", "10", r2(BAL["10"] < 6000 ? BAL["10"] * 0.5 : 3500 + rnd() * 2500), "Упаковка за " MONTHNAME[m], "materials used: 44 10")
  simple(n, "Закрытие месяца", "Амортизация", "44", "02", r2(850000 / 120 + (m >= 5 ? 150000 / 60 : 0)), "Амортизация за " MONTHNAME[m], "depreciation: 44 02")
  simple(n, "Закрытие месяца", "Расходы будущих периодов", "44", "97", 3000, "Лицензия ПО, 1/12", "prepaid licence written off: 44 97")
  bank_op(n, "Комиссия банка", "91.2", "51", r2(1190 + rnd() * 700), "Комиссия за " MONTHNAME[m], "bank charges: 91.2 51")
  simple(n, "Закрытие месяца", "Списание расходов", "90.2", "44", BAL["44"], "Расходы 44 за " MONTHNAME[m], "selling costs into the cost of sales: 90.2 44")
  if (DEBUG) printf "month %d: bank %.0f cash %.0f goods %.0f/%.0f/%.0f 62 %.0f 60 %.0f\n", m, BAL["51"], BAL["50"], BAL["41.1"], BAL["41.2"], BAL["41.3"], BAL["62.1"]+BAL["62.2"]+BAL["62.3"]+BAL["62.4"], BAL["60.1"]+BAL["60.2"]+BAL["60.3"] > "/dev/stderr"
  result = (TC["90.1"] - MC901) - (TD["90.2"] - MD902) - (TD["90.3"] - MD903)
  MC901 = TC["90.1"]; MD902 = TD["90.2"]; MD903 = TD["90.3"]
  if (result >= 0) simple(n, "Закрытие месяца", "Прибыль от продаж", "90.9", "99", r2(result), "Итог продаж за " MONTHNAME[m], "profit on sales: 90.9 99")
  else simple(n, "Закрытие месяца", "Убыток от продаж", "99", "90.9", r2(-result), "Итог продаж за " MONTHNAME[m], "loss on sales: 99 90.9")
  other = (TD["91.2"] - MD912) - (TC["91.1"] - MC911)
  MD912 = TD["91.2"]; MC911 = TC["91.1"]
  if (other >= 0) simple(n, "Закрытие месяца", "Прочие расходы за месяц", "99", "91.9", r2(other), "Прочие за " MONTHNAME[m], "other expenses exceed other income: 99 91.9")
  else simple(n, "Закрытие месяца", "Прочие доходы за месяц", "91.9", "99", r2(-other), "Прочие за " MONTHNAME[m], "other income exceeds other expenses: 91.9 99")
  if (DEBUG) printf "  result %.0f other %.0f\n", result, other > "/dev/stderr"
  QPROFIT += r2(result) - r2(other)
  if (m % 3 == 0) {
    quarter = m / 3
    profit = QPROFIT > 0 ? int(QPROFIT * 0.2 + 0.5) : 0
    simple(n, "Закрытие месяца", "Начислен налог на прибыль", "99", "68.3", profit, "Налог на прибыль, " quarter " кв.", "profit tax for the quarter: 99 68.3")
    QPROFIT = 0
    if (m < 12) {
      TAX_DUE[m + 1] = owed("68.3"); TAX_WHAT[m + 1] = "Налог на прибыль, " quarter " кв."
      for (k = 1; k <= 3; k++) {
        VAT_DUE[m + k] = k < 3 ? int(owed("68.2") / 3) : owed("68.2") - 2 * int(owed("68.2") / 3)
        VAT_QUARTER[m + k] = quarter " кв."
      }
    }
  }
  if (m == 12) close_year(n)
}

function close_year(n) {
  simple(n, "Закрытие года", "Закрытие выручки", "90.1", "90.9", owed("90.1"), "Закрытие 90.1 за 2026 год", "year end: 90.1 90.9")
  simple(n, "Закрытие года", "Закрытие себестоимости", "90.9", "90.2", BAL["90.2"], "Закрытие 90.2 за 2026 год", "year end: 90.9 90.2")
  simple(n, "Закрытие года", "Закрытие НДС с продаж", "90.9", "90.3", BAL["90.3"], "Закрытие 90.3 за 2026 год", "year end: 90.9 90.3")
  simple(n, "Закрытие года", "Закрытие прочих доходов", "91.1", "91.9", owed("91.1"), "Закрытие 91.1 за 2026 год", "year end: 91.1 91.9")
  simple(n, "Закрытие года", "Закрытие прочих расходов", "91.9", "91.2", BAL["91.2"], "Закрытие 91.2 за 2026 год", "year end: 91.9 91.2")
  simple(n, "Закрытие года", "Прибыль года", "99", "84", owed("99"), "Чистая прибыль 2026 года", "net profit of the year: 99 84")
}

# --- The start -----------------------------------------------------------------------------------------

BEGIN {
  SEED = 20260101
  USER = "Морозова"; TEXTLEN = 35 - ulen(USER)
  for (i = 32; i < 127; i++) ORD[sprintf("%c", i)] = i
  split("31 28 31 30 31 30 31 31 30 31 30 31", ML, " ")
  CUM[1] = 0; for (m = 2; m <= 13; m++) CUM[m] = CUM[m - 1] + ML[m - 1]
  for (d = 1; d <= 8; d++) HOLIDAY[d] = 1                        # New Year holidays
  HOLIDAY[doy(2, 23)] = HOLIDAY[doy(3, 9)] = HOLIDAY[doy(5, 1)] = HOLIDAY[doy(5, 11)] = 1
  HOLIDAY[doy(6, 12)] = HOLIDAY[doy(11, 4)] = HOLIDAY[doy(12, 31)] = 1
  split("январь февраль март апрель май июнь июль август сентябрь октябрь ноябрь декабрь", MONTHNAME, " ")
  split("January February March April May June July August September October November December", ENGLISH, " ")

  # Subaccount names, exactly as in demo/acnt.a3p.txt (they go into the choice slots).
  NAME["41.1"] = "Канцелярские товары"; NAME["41.2"] = "Бумага и картон"; NAME["41.3"] = "Оргтехника"
  NAME["60.1"] = "ООО Бумторг"; NAME["60.2"] = "АО Перо и Ко"; NAME["60.3"] = "ООО Технолайн"
  NAME["62.1"] = "ООО Стройресурс"; NAME["62.2"] = "Школа N 17"; NAME["62.3"] = "ИП Белов А.С."; NAME["62.4"] = "ООО Офис-Сервис"
  NAME["70.1"] = "Соколов А.П. (директор)"; NAME["70.2"] = "Морозова Е.В. (главный бухгалтер)"
  NAME["70.3"] = "Кузнецов Д.И. (менеджер)"; NAME["70.4"] = "Павлов С.Н. (кладовщик)"
  NAME["76.1"] = "ООО Бизнес-Центр (аренда)"; NAME["76.2"] = "ПАО Связьтелеком (связь)"

  # Opening balances (debit positive), as in the chart.
  BAL["01"] = 850000; BAL["02"] = -210000; BAL["10"] = 18000
  BAL["41.1"] = 120000; BAL["41.2"] = 85000; BAL["41.3"] = 240000
  BAL["50"] = 12500; BAL["51"] = 734200
  BAL["60.1"] = -96000; BAL["60.2"] = -54000
  BAL["62.1"] = 118000; BAL["62.2"] = 76000; BAL["62.4"] = 42000
  BAL["66"] = -300000; BAL["68.1"] = -24700; BAL["68.2"] = -48000; BAL["68.3"] = -22000; BAL["69"] = -57000
  BAL["70.1"] = -28200; BAL["70.2"] = -23500; BAL["70.3"] = -21150; BAL["70.4"] = -16450
  BAL["71"] = 3000; BAL["76.1"] = -54000; BAL["80"] = -100000; BAL["84"] = -1279700; BAL["97"] = 36000

  split("41.1 41.2 41.3", GROUP, " ")
  MARKUP["41.1"] = 55; MARKUP["41.2"] = 40; MARKUP["41.3"] = 28
  TARGET["41.1"] = 300000; TARGET["41.2"] = 240000; TARGET["41.3"] = 480000
  COSTLO["41.1"] = 35000; COSTHI["41.1"] = 150000; COSTLO["41.2"] = 35000; COSTHI["41.2"] = 130000
  COSTLO["41.3"] = 80000; COSTHI["41.3"] = 260000
  SUPPLIER["41.1"] = "60.2"; SUPPLIER["41.2"] = "60.1"; SUPPLIER["41.3"] = "60.3"
  TERM["60.1"] = 14; TERM["60.2"] = 21; TERM["60.3"] = 10
  split("70.1 70.2 70.3 70.4", EMP, " ")
  SALARY["70.1"] = 60000; SALARY["70.2"] = 50000; SALARY["70.3"] = 45000; SALARY["70.4"] = 35000

  # What was open at the start of the year: December debts of suppliers and customers, the VAT of
  # the fourth quarter (paid in thirds) and the profit tax of 2025 (due in March).
  schedule(doy(1, 12), "pay60|60.1|96000|812"); schedule(doy(1, 15), "pay60|60.2|54000|377")
  schedule(doy(1, 13), "pay62|62.1|118000|1187"); schedule(doy(1, 20), "pay62|62.2|76000|1192")
  schedule(doy(1, 16), "pay62|62.4|42000|1195")
  VAT_DUE[1] = VAT_DUE[2] = VAT_DUE[3] = 16000; VAT_QUARTER[1] = VAT_QUARTER[2] = VAT_QUARTER[3] = "4 кв. 2025"
  TAX_DUE[3] = 22000; TAX_WHAT[3] = "Налог на прибыль за 2025"
  WAYBILL = 1200; PAYORDER = 400; CHEQUE = 5100; PKO = 20; KKT = 0

  for (m = 1; m <= 12; m++) {
    OUT[m] = DIR "/2026" sprintf("%02d", m) ".f3p.txt"
    printf "# Operations of %s 2026 of the demo enterprise (month file 2026%02d.f3p), written by\n", ENGLISH[m], m > OUT[m]
    printf "# demo/generate-operations; `tovrk-data dump 2026%02d.f3p` prints them back.\n", m > OUT[m]
    printf "#\n# Each operation: its day, amount (with VAT where VAT applies), the stamp the program puts\n" > OUT[m]
    printf "# into the comment (text, user, creation time DDMMhhmmss, month letter, unique code), and\n" > OUT[m]
    printf "# the slots q1.. : the path through the operation-type tree, then the question's answer\n" > OUT[m]
    printf "# (\"?Себестоим\" with the answer in q.beyond: the variable C and the amount as text) and the\n" > OUT[m]
    printf "# subaccounts chosen for the \"@\" accounts of the rules (␀, the code, the name without blanks).\n" > OUT[m]
    month_days(m)
    close(OUT[m])
  }
  if (TOO_LONG) exit 1
  for (k in BAL) if (r2(BAL[k]) != 0 && (k ~ /^9[019]/)) { printf "results account %s not closed: %s\n", k, BAL[k] > "/dev/stderr"; exit 1 }
  printf "%d operations; bank %s, cash %s, goods %s %s %s, loan %s, retained profit %s\n", CODE_N, BAL["51"], BAL["50"], BAL["41.1"], BAL["41.2"], BAL["41.3"], BAL["66"], BAL["84"] > "/dev/stderr"
  for (m = 1; m <= 12; m++) printf "  %02d: %d\n", m, COUNT[m] > "/dev/stderr"
}
