#ifndef QUIBR_REWRITE_NATURAL_ORDER_H_
#define QUIBR_REWRITE_NATURAL_ORDER_H_

// The order in which /N numbers names: byte order, except that where both
// names hold a run of ASCII digits at the same place, the runs compare by
// their value, of any length, leading zeros aside; at equal value the run
// with fewer leading zeros comes first. Negative, zero or positive as `a`
// comes before, equals or comes after `b`; zero only for equal texts.
int CompareNaturally(const char* a, const char* b);

#endif  // QUIBR_REWRITE_NATURAL_ORDER_H_
