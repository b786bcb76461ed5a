#ifndef QUIBR_CLI_TRUNCATE_NUMBER_H_
#define QUIBR_CLI_TRUNCATE_NUMBER_H_

// The decimal value of a /T argument: leading white space skipped, an
// optional sign, then digits up to the first other byte. No digits give 0;
// values beyond the 32-bit range are clamped to its nearer bound.
int DecimalValue(const char* text);

#endif  // QUIBR_CLI_TRUNCATE_NUMBER_H_
