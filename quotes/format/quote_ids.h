/* String-table numbers outside the collection. Plain preprocessor definitions, because the
 * resource compiler reads this file too. */
#ifndef QUOTE_IDS_H
#define QUOTE_IDS_H

#define IDS_QUOTE_COUNT 30000
#define IDS_CAPTION 30001
#define IDS_BAD_SECONDS 30002

#endif
