package ulv.brenn.pellan.metamatrix;

import java.util.Date;

/** The date of a meta-matrix; the stand-in keeps a plain Date, or none. */
public class MetaDate {
    private final Date date;

    public MetaDate(Date date) {
        this.date = date;
    }

    public Date getDate() {
        return date;
    }
}
