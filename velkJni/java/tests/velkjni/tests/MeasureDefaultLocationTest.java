package velkjni.tests;

import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;

import org.junit.Test;

import ulv.brenn.pellan.dll.Algorithms;
import ulv.brenn.pellan.dll.Measures;

/**
 * A JVM of its own that never sets the catalogue location: the library reads the catalogue under the
 * working directory (an empty temporary folder the test runner made).
 */
public class MeasureDefaultLocationTest {
    private static final String DEFAULT = "./include/VelkFiles/xml/velk_xml_measures.xml";

    @Test
    public void theDefaultLocationIsUnderTheWorkingDirectory() throws Exception {
        File target = new File(DEFAULT);
        assertFalse("the working directory must start empty", target.exists());
        Algorithms.MeasureValue value = Measures.computeMeasure(MeasureCallsTest.threeAndFour(), "density", null);
        assertFalse(value.success);
        assertTrue(value.errorMessage, value.errorMessage.startsWith("Error parsing configuration file: " + DEFAULT));

        assertTrue(target.getParentFile().mkdirs());
        Files.copy(new File(MeasureCallsTest.catalogue()).toPath(), target.toPath(),
                StandardCopyOption.REPLACE_EXISTING);
        value = Measures.computeMeasure(MeasureCallsTest.threeAndFour(), "density", null);
        assertTrue(value.errorMessage, value.success);
        assertTrue(value.isGraphLevel);
    }
}
