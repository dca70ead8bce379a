#pragma once
// The balance, the stake and the game counts, read and summed where the store keeps them.
//
// The store holds them as ints (the stake as a double), but a store file written by hand can
// hold anything there (INT_MAX coins, a stake of NaN or 1e300), and even honest play grows the
// balance by half in a won game at the highest stake. So the stake is read as whole coins,
// never a cast of a double out of range, and every sum stops at the ends of int instead of
// overflowing; for the numbers the game makes itself nothing changes.

// BETAMOUNT in whole coins, 0 to INT_MAX: NaN, a negative stake or text that is no number is 0.
int StoredStake();

// Adds `amount` to the int under `key` (held within int), flushes, and answers the new value.
int AddToStored(const char* key, long long amount);
// The same without the flush, for changes that must reach the file together in one flush.
int SumStored(const char* key, long long amount);
